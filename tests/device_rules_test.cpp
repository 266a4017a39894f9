// SPDX-License-Identifier: MIT
// Every device rule, over every kind, pin count, pin value and stored Q:
// the reference engine's EvaluateDevice on the tables and the word-wide
// rules of the 64-row truth table must both give what the rules say, the
// gates by what they do with the pins they read, the flip-flops by their
// tables written out below.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "services/session.h"
#include "simulation/device_rules.h"
#include "simulation/engine.h"

namespace {

// The SR signals sounded, counted by their closing "tone off".
int Signals;
void CountEvent(const char* line) { Signals += std::string(line) == "tone off"; }
void Nothing() {}
void NothingInt(int) {}
void NothingUnsigned(unsigned) {}
void NothingCode(unsigned char) {}
const FrontendOps Counting = {"rules", Nothing, NothingInt, NothingUnsigned, NothingUnsigned, CountEvent, NothingCode, NothingInt};

// A flip-flop's next Q, written out: kind, pins 1 to 3 (D or T and the
// clock; S or J, R or K and the clock), Q -> Q, and whether the SR signal
// sounds. A value 2 on a pin is neither 0 nor 1; pin 3 of D and T is read
// by neither (0 here, and any value in the test).
struct FlipFlopRow {
    uint8_t kind, pin1, pin2, pin3, q, next;
    bool signal;
};
const FlipFlopRow FlipFlopTable[] = {
    // D: follows D while clocked; a clock of 2 is no clock.
    {7, 0, 0, 0, 0, 0, false}, {7, 0, 0, 0, 1, 1, false}, {7, 1, 0, 0, 0, 0, false}, {7, 1, 0, 0, 1, 1, false},
    {7, 0, 1, 0, 0, 0, false}, {7, 0, 1, 0, 1, 0, false}, {7, 1, 1, 0, 0, 1, false}, {7, 1, 1, 0, 1, 1, false},
    {7, 1, 2, 0, 0, 0, false}, {7, 2, 1, 0, 0, 2, false},
    // T: toggles while clocked with T 1.
    {8, 0, 0, 0, 0, 0, false}, {8, 0, 0, 0, 1, 1, false}, {8, 1, 0, 0, 0, 0, false}, {8, 1, 0, 0, 1, 1, false},
    {8, 0, 1, 0, 0, 0, false}, {8, 0, 1, 0, 1, 1, false}, {8, 1, 1, 0, 0, 1, false}, {8, 1, 1, 0, 1, 0, false},
    {8, 2, 1, 0, 0, 0, false}, {8, 1, 2, 0, 1, 1, false},
    // SR: reset, set, hold; S = R = 1 holds and sounds; only while clocked.
    {9, 0, 0, 1, 0, 0, false}, {9, 0, 0, 1, 1, 1, false}, {9, 0, 1, 1, 0, 0, false}, {9, 0, 1, 1, 1, 0, false},
    {9, 1, 0, 1, 0, 1, false}, {9, 1, 0, 1, 1, 1, false}, {9, 1, 1, 1, 0, 0, true}, {9, 1, 1, 1, 1, 1, true},
    {9, 0, 0, 0, 0, 0, false}, {9, 0, 1, 0, 1, 1, false}, {9, 1, 0, 0, 0, 0, false}, {9, 1, 1, 0, 1, 1, false},
    {9, 2, 1, 1, 1, 1, false}, {9, 1, 1, 2, 0, 0, false},
    // JK: reset, set, toggle, hold; only while clocked.
    {10, 0, 0, 1, 0, 0, false}, {10, 0, 0, 1, 1, 1, false}, {10, 0, 1, 1, 0, 0, false}, {10, 0, 1, 1, 1, 0, false},
    {10, 1, 0, 1, 0, 1, false}, {10, 1, 0, 1, 1, 1, false}, {10, 1, 1, 1, 0, 1, false}, {10, 1, 1, 1, 1, 0, false},
    {10, 0, 0, 0, 0, 0, false}, {10, 0, 1, 0, 1, 1, false}, {10, 1, 0, 0, 0, 0, false}, {10, 1, 1, 0, 1, 1, false},
    {10, 2, 1, 1, 1, 1, false}, {10, 1, 1, 2, 0, 0, false},
};

// Pins 1 to 8 from a pattern: pins 1 to 3 take 0, 1 or 2 (base 3), pins 4
// to 8 one bit each. Index 0 unused.
std::vector<uint8_t> PinsOf(int pattern) {
    std::vector<uint8_t> pin(MaxPins + 1, 0);
    for (int j = 1; j <= 3; ++j, pattern /= 3) pin[j] = static_cast<uint8_t>(pattern % 3);
    for (int j = 4; j <= MaxPins; ++j, pattern /= 2) pin[j] = static_cast<uint8_t>(pattern % 2);
    return pin;
}
constexpr int PatternCount = 27 * 32;

// A gate's Q by what it does with the pins it reads (1 and 2, then 3 up
// to its count for the folds; 1 and 2 for XOR; 1 for the INVERTER).
uint8_t ExpectedGateQ(uint8_t kind, const std::vector<uint8_t>& pin, int pins) {
    int read = 0, true_pins = 0;
    for (int j = 1; j <= (pins > 2 ? pins : 2); ++j, ++read) true_pins += pin[j] != 0;
    switch (kind) {
    case KindAnd: return true_pins == read;
    case KindOr: return true_pins > 0;
    case KindNand: return true_pins != read;
    case KindNor: return true_pins == 0;
    case KindXor: return pin[1] != pin[2];
    default: return pin[1] == 0;   // the INVERTER
    }
}

// Runs EvaluateDevice on device 1 of the tables; returns Q, and checks
// Q-bar and the signals.
uint8_t ReferenceQ(uint8_t kind, const std::vector<uint8_t>& pin, int pins, uint8_t q, bool signal) {
    Devices[1] = {static_cast<uint8_t>(pins), 2, kind};
    for (int j = 1; j <= MaxPins; ++j) InputValues[1][j] = pin[j];
    OutputValues[1][1] = q;
    OutputValues[1][2] = 7;   // whatever Q-bar held, it follows Q
    Signals = 0;
    EvaluateDevice(1);
    EXPECT_EQ(OutputValues[1][2], OutputValues[1][1] == 0 ? 1 : 0);
    EXPECT_EQ(Signals, signal ? 1 : 0) << "kind " << int{kind};
    return OutputValues[1][1];
}

TEST(DeviceRules, EveryGateOnEveryPinCountAndPinValue) {
    PowerOn(FindAdapter("vga"), &Counting);
    DeviceCount = 1;
    for (uint8_t kind = KindAnd; kind <= KindInverter; ++kind)
        for (int pins = 0; pins <= MaxPins; ++pins)
            for (int pattern = 0; pattern < PatternCount; ++pattern)
                for (uint8_t q = 0; q <= 1; ++q) {
                    const std::vector<uint8_t> pin = PinsOf(pattern);
                    const uint8_t expected = ExpectedGateQ(kind, pin, pins);
                    ASSERT_EQ(ReferenceQ(kind, pin, pins, q, false), expected)
                        << "kind " << int{kind} << " pins " << pins << " pattern " << pattern << " q " << int{q};
                }
}

// The word-wide gates: all 256 patterns of eight pins' 0 and 1 at once,
// pattern 64 l + b in bit b of lane l of each pin's words.
TEST(DeviceRules, WordGatesAgreeWithTheByteRulesRowByRow) {
    for (uint8_t kind = KindAnd; kind <= KindInverter; ++kind)
        for (int pins = 0; pins <= MaxPins; ++pins) {
            LaneWords word[MaxPins + 1] = {};
            for (int pattern = 0; pattern < 64 * WordLanes; ++pattern)
                for (int j = 1; j <= MaxPins; ++j)
                    word[j].lane[pattern / 64] |= uint64_t{(pattern >> (j - 1)) & 1u} << (pattern % 64);
            const LaneWords q = GateQ<WordLogic>(kind, word, PinsReadByGate(kind, pins));
            for (int pattern = 0; pattern < 64 * WordLanes; ++pattern) {
                std::vector<uint8_t> pin(MaxPins + 1, 0);
                for (int j = 1; j <= MaxPins; ++j) pin[j] = (pattern >> (j - 1)) & 1;
                ASSERT_EQ((q.lane[pattern / 64] >> (pattern % 64)) & 1, ExpectedGateQ(kind, pin, pins))
                    << "kind " << int{kind} << " pins " << pins << " pattern " << pattern;
            }
        }
}

TEST(DeviceRules, EveryFlipFlopRowOnEveryPinCount) {
    PowerOn(FindAdapter("vga"), &Counting);
    DeviceCount = 1;
    for (const FlipFlopRow& row : FlipFlopTable)
        for (int pins = 0; pins <= MaxPins; ++pins)
            for (int rest = 0; rest < 32; rest += 7) {   // pins past those read: no part in the rule
                std::vector<uint8_t> pin = PinsOf(27 * rest + 9 * (rest % 3));
                pin[1] = row.pin1;
                pin[2] = row.pin2;
                if (row.kind >= KindSRFlipFlop) pin[3] = row.pin3;
                ASSERT_EQ(ReferenceQ(row.kind, pin, pins, row.q, row.signal), row.next)
                    << "kind " << int{row.kind} << " " << int{row.pin1} << int{row.pin2} << int{row.pin3} << int{row.q};
            }
}

TEST(DeviceRules, CodesOfNoKindKeepQ) {
    PowerOn(FindAdapter("vga"), &Counting);
    DeviceCount = 1;
    for (const uint8_t kind : {uint8_t{0}, uint8_t{11}, uint8_t{12}, uint8_t{255}})
        for (int pattern = 0; pattern < PatternCount; pattern += 13)
            for (uint8_t q = 0; q <= 1; ++q) ASSERT_EQ(ReferenceQ(kind, PinsOf(pattern), 3, q, false), q);
}

}  // namespace
