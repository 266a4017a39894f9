// SPDX-License-Identifier: MIT
// The truth table's fast forms (64 rows at once, and row by row on a form
// built for the table) against its reference form, every row by the
// reference passes: random circuits of every kind, run side by side from
// the same start, must leave the same tables, text screen, transcript and
// tone and delay events, in the same order, after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/engine_twins.h"

namespace {

using namespace engine_twins;

TEST(TruthTableForms, RandomRunsMatchTheReference) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        uint8_t bytes[64];
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
        Choices choices(bytes, sizeof bytes);
        const std::string difference = CompareOneRun(choices);
        ASSERT_EQ(difference, "") << "seed " << seed;
    }
}

// The comparison itself: a table, a count or the screen that differs by
// one byte is named, so that a run of the twins cannot agree by accident.
TEST(TruthTableForms, TheComparisonNamesWhatDiffers) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    ClearCircuit();
    const Tables start = Capture();
    struct Case {
        void (*change)(Tables&);
        const char* named;
    };
    const Case cases[] = {
        // A table changed where the engine would change it, then captured.
        {[](Tables& t) { OutputValues[7][2] = 1, t = Capture(); }, "OutputValues byte"},
        {[](Tables& t) { Sources[3][1].SourcePin = 4, t = Capture(); }, "Sources byte"},
        {[](Tables& t) { DeviceCount = 5, t = Capture(); }, "DeviceCount byte"},
        {[](Tables& t) { CircuitOutputCount = -1, t = Capture(); }, "CircuitOutputCount byte"},
        {[](Tables& t) { t.screen[160] ^= 1; }, "text screen byte"},
        {[](Tables& t) { t.cursor_y += 1; }, "cursor"},
    };
    EXPECT_EQ(Difference(start, start), "");
    for (const Case& c : cases) {
        Tables changed = start;
        c.change(changed);
        RestoreCircuit(start);
        EXPECT_EQ(Difference(start, changed).rfind(c.named, 0), 0u) << Difference(start, changed);
    }
}

// The benchmark's kind of circuit: 15 circuit inputs, 100 gates of 2 to 8
// inputs on circuit inputs and lower-numbered gates, 8 circuit outputs; its
// whole table of 32768 rows, then a clock pulse from the state it leaves.
TEST(TruthTableForms, FullTableOfAForwardCircuitMatchesTheReference) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    std::mt19937 random(15);
    ClearCircuit();
    CircuitInputCount = 15;
    DeviceCount = 100;
    CircuitOutputCount = 8;
    for (int i = 1; i <= 100; ++i) {
        const uint8_t kind = static_cast<uint8_t>(1 + random() % 5);
        const int pins = kind == KindXor ? 2 : 2 + static_cast<int>(random() % 7);
        Devices[i] = {static_cast<uint8_t>(pins), 1, kind};
        for (int j = 1; j <= pins; ++j) {
            const int from = static_cast<int>(random() % (15 + i - 1));
            Sources[i][j] = from < 15 ? InputSource{0, static_cast<uint8_t>(from + 1)}
                                      : InputSource{static_cast<uint8_t>(from - 14), 1};
        }
    }
    for (int k = 1; k <= 8; ++k) CircuitOutputs[k] = {static_cast<uint8_t>(92 + k), 1};
    const Tables start = Capture();
    const std::vector<Step> steps = {{Step::Truth, 0, 0, 0, 0}, {Step::Clock, 0, 0, 0, 0}};
    const Outcome reference = Play(start, steps, TableForm::Reference);
    const Outcome fast = Play(start, steps, TableForm::Fastest);
    EXPECT_EQ(FirstDifference(reference, fast), "");
    EXPECT_EQ(fast.transcripts[0].size(), 21 + 32768 * 43 + 2);   // heading, rows, closing line end, each with CR LF
}

// Pins a device gathers but does not compute with (a device of no kind,
// an XOR's pins past 2, an inverter's past 1) wired back to a later device
// two steps away: the evaluate pass of the last row computes that device
// from what the row before left, so what the last row leaves in such a pin
// depends on the rows before. The table cannot be taken 64 rows at a time
// then, and must still match.
TEST(TruthTableForms, UnusedPinsWiredBackKeepTheRowBefore) {
    for (const uint8_t kind : {uint8_t{0}, uint8_t{KindXor}, uint8_t{KindInverter}}) {
        PowerOn(FindAdapter("vga"), &RecordingFrontend);
        ClearCircuit();
        CircuitInputCount = 2;
        DeviceCount = 3;
        CircuitOutputCount = 1;
        Devices[1] = {3, 1, kind};
        Sources[1][1] = {0, 1};
        Sources[1][2] = {0, 2};
        Sources[1][3] = {3, 1};   // two devices on, evaluated after device 1
        Devices[2] = {2, 1, KindOr};
        Sources[2][1] = {0, 1};
        Sources[2][2] = {0, 2};
        Devices[3] = {1, 1, KindInverter};
        Sources[3][1] = {2, 1};
        CircuitOutputs[1] = {3, 1};
        const Tables start = Capture();
        const std::vector<Step> steps = {{Step::Truth, 0, 0, 0, 0}};
        const Outcome reference = Play(start, steps, TableForm::Reference);
        const Outcome fast = Play(start, steps, TableForm::Fastest);
        EXPECT_EQ(FirstDifference(reference, fast), "") << "kind " << int{kind};
    }
}

// Gates that no circuit output reads beside a flip-flop that keeps a state,
// which sends the table row by row: a forward chain on the flip-flop's Q-bar, a gate that
// reads one numbered above it, a ring of inverters that only each other
// read (its state tells how many rows ran), and a circuit output on a
// Q-bar. Rows,
// the state each gate is left in and a clock pulse from there must match
// the reference.
TEST(TruthTableForms, GatesNoOutputReadsLeaveTheStateTheReferenceLeaves) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    ClearCircuit();
    CircuitInputCount = 3;
    DeviceCount = 11;
    CircuitOutputCount = 2;
    Devices[1] = {2, 2, KindDFlipFlop};  // on its own Q-bar: it halves the rows
    Sources[1][1] = {1, 2};
    Sources[1][2] = {0, 0};             // the clock
    Devices[2] = {2, 1, KindXor};       // on Q-bar and an input, read by device 3 only
    Sources[2][1] = {1, 2};
    Sources[2][2] = {0, 2};
    Devices[3] = {2, 1, KindAnd};       // on device 2 and on device 4, numbered above it
    Sources[3][1] = {2, 1};
    Sources[3][2] = {4, 1};
    Devices[4] = {1, 1, KindInverter};  // on an input; read by device 3 only
    Sources[4][1] = {0, 3};
    // A ring of five inverters, each on the next, which counts the rows:
    // 5 on 6, 6 on 9, 9 on 10, 10 on 11, 11 on 5.
    const int ring[] = {5, 6, 9, 10, 11, 5};
    for (int n = 0; n < 5; ++n) {
        Devices[ring[n]] = {1, 1, KindInverter};
        Sources[ring[n]][1] = {static_cast<uint8_t>(ring[n + 1]), 1};
    }
    Devices[7] = {2, 1, KindOr};        // on the flip-flop's Q and device 2
    Sources[7][1] = {1, 1};
    Sources[7][2] = {2, 1};
    Devices[8] = {2, 1, KindNand};      // tapped: the only gate an output reads
    Sources[8][1] = {0, 3};
    Sources[8][2] = {1, 1};
    CircuitOutputs[1] = {8, 1};
    CircuitOutputs[2] = {1, 2};
    const Tables start = Capture();
    const std::vector<Step> steps = {{Step::Truth, 0, 0, 0, 0}, {Step::Clock, 0, 0, 0, 0}, {Step::Truth, 0, 0, 0, 0}};
    const Outcome reference = Play(start, steps, TableForm::Reference);
    const Outcome fast = Play(start, steps, TableForm::Fastest);
    EXPECT_EQ(FirstDifference(reference, fast), "");
}

}  // namespace
