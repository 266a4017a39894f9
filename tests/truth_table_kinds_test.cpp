// SPDX-License-Identifier: MIT
// Two hundred random circuits of each kind the truth table's fast forms
// serve, each table written twice from the same start (in the reference
// form and as the Truth command writes it, with the events in order with
// the text and kept apart from it): the transcripts, the events and the
// tables left behind must be the same byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/engine_twins.h"

namespace {

using namespace engine_twins;

enum class Kind { Combinational, Sequential, SequentialWithSR, ConeWithFlipFlopsBeside, Chains };

const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Combinational: return "combinational";
    case Kind::Sequential: return "sequential";
    case Kind::SequentialWithSR: return "sequential with SR";
    case Kind::Chains: return "chains of gates read once, with feedback";
    default: return "cone with flip-flops beside";
    }
}

int Pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// A gate of 1 to 8 pins (XOR 2, the INVERTER 1), or a flip-flop with its
// clock pin on the clock.
void MakeDevice(std::mt19937& random, int i, uint8_t kind) {
    int pins = kind == KindXor ? 2 : kind == KindInverter ? 1 : Pick(random, 2, 8);
    if (kind == KindDFlipFlop || kind == KindTFlipFlop) pins = 2;
    if (kind == KindSRFlipFlop || kind == KindJKFlipFlop) pins = 3;
    Devices[i] = {static_cast<uint8_t>(pins), static_cast<uint8_t>(kind >= KindDFlipFlop ? 2 : 1), kind};
}

// A source for pin j of device i: a circuit input, a device numbered below
// i, any device (feedback), or the clock (as clock pins and clock-wired
// gates have it); for chains, mostly device i - 1 (so that many gates have
// one reader) or one numbered i or above.
InputSource SourceFor(std::mt19937& random, int i, int j, bool anywhere, bool chains, int inputs, int devices) {
    const uint8_t kind = Devices[i].Kind;
    if ((kind == KindDFlipFlop || kind == KindTFlipFlop) && j == 2) return {0, 0};
    if ((kind == KindSRFlipFlop || kind == KindJKFlipFlop) && j == 3) return {0, 0};
    const int what = Pick(random, 0, 9);
    if (anywhere && what == 0) return {0, 0};
    if (chains && what >= 3 && i > 1)   // mostly the device before, now and then one further on
        return {static_cast<uint8_t>(what >= 8 ? Pick(random, i, devices) : i - 1), static_cast<uint8_t>(what == 7 ? 2 : 1)};
    if (what <= 3 || i == 1) return {0, static_cast<uint8_t>(Pick(random, 1, inputs))};
    const int d = anywhere && what == 9 ? Pick(random, 1, devices) : Pick(random, 1, i - 1);
    return {static_cast<uint8_t>(d), static_cast<uint8_t>(Pick(random, 1, 2))};
}

// A random circuit of the kind, as the dialogues leave one: values 0 and
// flip-flops from where the last table left them.
void BuildCircuit(std::mt19937& random, Kind kind) {
    ClearCircuit();
    CircuitInputCount = static_cast<int16_t>(Pick(random, 1, 9));
    DeviceCount = static_cast<int16_t>(Pick(random, 1, 100));
    const int inputs = CircuitInputCount, devices = DeviceCount;
    bool beside[MaxDevices + 1] = {};   // the flip-flops beside a cone, read by none of it
    for (int i = 1; i <= devices; ++i) {
        uint8_t device_kind = static_cast<uint8_t>(Pick(random, KindAnd, KindInverter));
        if (kind == Kind::Sequential) device_kind = static_cast<uint8_t>(Pick(random, KindAnd, KindTFlipFlop + 1));
        if (kind == Kind::Sequential && device_kind == KindSRFlipFlop) device_kind = KindJKFlipFlop;
        if (kind == Kind::SequentialWithSR || (kind == Kind::Chains && Pick(random, 0, 2) == 0)) device_kind = static_cast<uint8_t>(Pick(random, KindAnd, KindJKFlipFlop));
        if (kind == Kind::ConeWithFlipFlopsBeside && Pick(random, 0, 4) == 0 && i > 1) {   // device 1 never, so that an output has a device to tap
            beside[i] = true;
            device_kind = static_cast<uint8_t>(Pick(random, KindDFlipFlop, KindJKFlipFlop));
        }
        MakeDevice(random, i, device_kind);
        const bool anywhere = kind == Kind::Sequential || kind == Kind::SequentialWithSR || kind == Kind::Chains;
        for (int j = 1; j <= Devices[i].NumInputs; ++j) {
            InputSource source = SourceFor(random, i, j, anywhere, kind == Kind::Chains, inputs, devices);
            while (!beside[i] && source.SourceDevice != 0 && beside[source.SourceDevice])
                source = SourceFor(random, i, j, anywhere, kind == Kind::Chains, inputs, devices);
            Sources[i][j] = source;
        }
    }
    CircuitOutputCount = static_cast<int16_t>(Pick(random, 1, 12));
    for (int k = 1; k <= CircuitOutputCount; ++k) {
        int d = Pick(random, 1, devices);
        while (beside[d]) d = Pick(random, 1, devices);
        CircuitOutputs[k] = {static_cast<uint8_t>(d), static_cast<uint8_t>(Pick(random, 1, 2))};
    }
}

TEST(TruthTableKinds, TwoHundredCircuitsOfEachKindMatchTheReference) {
    const std::vector<Step> two_tables = {{Step::Truth, 0, 0, 0, 0}, {Step::Truth, 0, 0, 0, 0}};
    for (const Kind kind : {Kind::Combinational, Kind::Sequential, Kind::SequentialWithSR, Kind::ConeWithFlipFlopsBeside, Kind::Chains}) {
        std::mt19937 random(static_cast<unsigned>(kind) + 1);
        int signals = 0;
        for (int n = 1; n <= 200; ++n) {
            PowerOn(FindAdapter("vga"), &RecordingFrontend);
            BuildCircuit(random, kind);
            const Tables start = Capture();
            const Outcome reference = Play(start, two_tables, TableForm::Reference);
            const Outcome fast = Play(start, two_tables, TableForm::Fastest);
            const Outcome lane_by_lane = Play(start, two_tables, TableForm::FastestLaneByLane);
            Outcome apart = Play(start, two_tables, TableForm::Fastest, ApartFrontend);
            apart.both = reference.both;
            ASSERT_EQ(FirstDifference(reference, fast), "") << NameOf(kind) << " circuit " << n;
            ASSERT_EQ(FirstDifference(reference, lane_by_lane), "") << NameOf(kind) << " circuit " << n << ", lane by lane";
            ASSERT_EQ(FirstDifference(reference, apart), "") << NameOf(kind) << " circuit " << n << ", events apart";
            for (const std::string& events : reference.events) signals += events.find("tone off") != std::string::npos;
        }
        // The kinds with SR flip-flops sound the signal in some of their tables.
        if (kind == Kind::SequentialWithSR || kind == Kind::ConeWithFlipFlopsBeside) {
            EXPECT_GT(signals, 20) << NameOf(kind);
        }
    }
}

}  // namespace
