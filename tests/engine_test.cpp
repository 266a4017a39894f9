// SPDX-License-Identifier: MIT
// The evaluation engine: Evaluate and Clock as the user drives them, the
// gate rules on single devices, and numbers beyond the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "simulation/engine.h"
#include "tests/circuit_keys.h"
#include "tests/support/program_run.h"
#include "tests/support/text_count.h"

namespace {

using circuit_keys::CircuitSpec;

// The value word of row `row` of every outputs report in the transcript.
std::vector<std::string> ReportedValues(const std::string& transcript, int row = 1) {
    std::vector<std::string> values;
    const std::string heading = "Output Device Pin Results\n";
    for (size_t at = transcript.find(heading); at != std::string::npos; at = transcript.find(heading, at + 1)) {
        size_t line = at + heading.size();
        for (int r = 1; r < row; ++r) line = transcript.find('\n', line) + 1;
        const std::string text = transcript.substr(line, transcript.find('\n', line) - line);
        values.push_back(text.substr(19));
    }
    return values;
}

using Words = std::vector<std::string>;

const std::string ForbiddenSignal =
    "tone 800\ndelay 100\ntone 1000\ndelay 100\ntone 800\ndelay 100\n"
    "tone 1000\ndelay 100\ntone 800\ndelay 100\ntone 1000\ndelay 200\ntone off\n";

TEST(Engine, InverterChainTakesOneEvaluatePerStage) {
    // Three inverters in a chain from circuit input 1; the output on the last.
    const CircuitSpec chain{1, {{6, {{0, 1}}}, {6, {{1, 1}}}, {6, {{2, 1}}}}, {{3}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(chain) + "i0eeei1eeee");
    // Settled for 0 after three passes (the first passes still show the
    // zeros the chain started from); after the change to 1 the last stage
    // follows only at the third pass.
    EXPECT_EQ(ReportedValues(run.transcript), (Words{"TRUE", "FALSE", "TRUE", "TRUE", "TRUE", "FALSE", "FALSE"}));
}

TEST(Engine, DFlipFlopTakesDOnlyWhenClocked) {
    // D from circuit input 1, clock from the clock; outputs Q and Q-bar.
    const CircuitSpec d{1, {{7, {{0, 1}, {0, 0}}}}, {{1, 1}, {1, 2}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(d) + "i1eci0eec");
    EXPECT_EQ(ReportedValues(run.transcript, 1), (Words{"FALSE", "TRUE", "TRUE", "TRUE", "FALSE"}));
    EXPECT_EQ(ReportedValues(run.transcript, 2), (Words{"TRUE", "FALSE", "FALSE", "FALSE", "TRUE"}));
}

TEST(Engine, TAndJKFlipFlopsToggleOncePerClockCycle) {
    // A T flip-flop with T from circuit input 1 and a JK with J = K = input 1.
    const CircuitSpec flip_flops{1, {{8, {{0, 1}, {0, 0}}}, {10, {{0, 1}, {0, 1}, {0, 0}}}}, {{1, 1}, {2, 1}, {2, 2}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(flip_flops) + "i1cccei0c");
    const Words toggling{"TRUE", "FALSE", "TRUE", "TRUE", "TRUE"};
    EXPECT_EQ(ReportedValues(run.transcript, 1), toggling);
    EXPECT_EQ(ReportedValues(run.transcript, 2), toggling);
    EXPECT_EQ(ReportedValues(run.transcript, 3), (Words{"FALSE", "TRUE", "FALSE", "FALSE", "FALSE"}));
}

TEST(Engine, SRFlipFlopSetsResetsAndSignalsTheForbiddenStateOncePerCycle) {
    const CircuitSpec sr{2, {{9, {{0, 1}, {0, 2}, {0, 0}}}}, {{1, 1}}};
    const std::string keys = circuit_keys::NewCircuitKeys(sr);
    // Set, then S = R = 1 through two cycles and one Evaluate: Q stays 1.
    const ProgramRun set = RunProgram(keys + "i10ci11cce");
    EXPECT_EQ(ReportedValues(set.transcript), (Words{"TRUE", "TRUE", "TRUE", "TRUE"}));
    EXPECT_EQ(Count(set.events, ForbiddenSignal), 2);
    EXPECT_EQ(Count(set.events, "tone "), 2 * 7);
    // Reset, and S = R = 0 holds.
    const ProgramRun reset = RunProgram(keys + "i10ci01ci00c");
    EXPECT_EQ(ReportedValues(reset.transcript), (Words{"TRUE", "FALSE", "FALSE"}));
    EXPECT_EQ(Count(reset.events, "tone "), 0);
}

TEST(Engine, FlipFlopClockedByACircuitInputActsAtEveryEvaluate) {
    const CircuitSpec d{2, {{7, {{0, 1}, {0, 2}}}}, {{1, 1}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(d) + "i11ei01ei10e");
    EXPECT_EQ(ReportedValues(run.transcript), (Words{"TRUE", "FALSE", "FALSE"}));
}

TEST(Engine, ShiftRegisterMovesOneStagePerCycle) {
    // D flip-flops 1 <- input 1, 2 <- Q of 1, 3 <- Q of 2, all on the clock.
    const CircuitSpec shift{
        1, {{7, {{0, 1}, {0, 0}}}, {7, {{1, 1}, {0, 0}}}, {7, {{2, 1}, {0, 0}}}}, {{1, 1}, {2, 1}, {3, 1}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(shift) + "i1ci0cc");
    EXPECT_EQ(ReportedValues(run.transcript, 1), (Words{"TRUE", "FALSE", "FALSE"}));
    EXPECT_EQ(ReportedValues(run.transcript, 2), (Words{"FALSE", "TRUE", "FALSE"}));
    EXPECT_EQ(ReportedValues(run.transcript, 3), (Words{"FALSE", "FALSE", "TRUE"}));
}

// One device evaluated on input values set by hand.
TEST(Engine, GateRulesOnOneDevice) {
    struct Case {
        int kind, inputs;
        std::vector<uint8_t> in;   // pins 1, 2, ...
        uint8_t q_before, q;
    } cases[] = {
        {KindNand, 3, {1, 1, 1}, 0, 0},
        {KindNand, 3, {1, 0, 1}, 0, 1},
        {KindAnd, 8, {1, 1, 1, 1, 1, 1, 1, 1}, 0, 1},
        {KindAnd, 8, {1, 1, 1, 1, 1, 1, 1, 0}, 1, 0},
        {KindOr, 8, {0, 0, 0, 0, 0, 0, 0, 1}, 0, 1},
        {KindNor, 4, {0, 0, 0, 0}, 0, 1},
        {KindNor, 4, {0, 0, 1, 0}, 1, 0},
        {KindOr, 2, {0, 0, 1}, 0, 0},   // pin 3 beyond the count takes no part
        {KindXor, 3, {1, 0, 1}, 0, 1},
        {KindXor, 2, {1, 1}, 1, 0},
        {KindInverter, 1, {0}, 0, 1},
        // Pins 1 and 2 are combined whatever the count: pin 2 holds what it held.
        {KindAnd, 1, {1, 1}, 0, 1},
        {KindAnd, 0, {1, 0}, 1, 0},
        {KindOr, 1, {0, 1}, 0, 1},
        // No kind: Q keeps its value.
        {0, 2, {1, 1}, 1, 1},
        {11, 1, {1}, 0, 0},
        {200, 1, {0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " inputs " + std::to_string(c.inputs));
        PrepareMachine("");
        ClearCircuit();
        DeviceCount = 1;
        Devices[1] = {static_cast<uint8_t>(c.inputs), 1, static_cast<uint8_t>(c.kind)};
        for (size_t j = 0; j < c.in.size(); ++j) InputValues[1][j + 1] = c.in[j];
        OutputValues[1][1] = c.q_before;
        OutputValues[1][2] = 7;   // overwritten by every evaluation
        EvaluateDevice(1);
        EXPECT_EQ(OutputValues[1][1], c.q);
        EXPECT_EQ(OutputValues[1][2], c.q ? 0 : 1);
        for (int j = 3; j <= MaxPins; ++j) EXPECT_EQ(OutputValues[1][j], 0);
    }
}

TEST(Engine, NoDevicesMeansNothingChanges) {
    for (int16_t count : {0, -1, -32768}) {
        PrepareMachine("");
        ClearCircuit();
        CircuitInputCount = 2;
        CircuitInputValues[1] = 1;
        Devices[1] = {1, 1, KindInverter};
        Sources[1][1] = {0, 1};
        DeviceCount = count;
        EvaluateCircuit();
        ClockCycle();
        EvaluateInDeviceOrder();
        SetClockPins(1);
        EXPECT_EQ(InputValues[1][1], 0);
        EXPECT_EQ(OutputValues[1][1], 0);
        EXPECT_EQ(OutputValues[1][2], 0);
    }
}

// Numbers that slipped into the tables (from a file, say) are never used
// as indices: pins that name nothing read 0, and counts are bounded.
TEST(Engine, NumbersBeyondTheTablesAreBoundedOrReadAsZero) {
    PrepareMachine("");
    ClearCircuit();
    DeviceCount = 300;
    for (int i = 1; i <= MaxDevices; ++i) Devices[i] = {1, 1, KindOr};   // all wired to the clock
    // Device 1: 200 input pins, every one of the 8 in the table on the clock.
    Devices[1] = {200, 1, KindOr};
    // Device 2: pins from device 150, from device 3 pin 0 and pin 9, and
    // from circuit input 150; device 3 is an inverter that outputs 1.
    Devices[2] = {4, 1, KindOr};
    Sources[2][1] = {150, 1};
    Sources[2][2] = {3, 0};
    Sources[2][3] = {3, 9};
    Sources[2][4] = {0, 150};
    Devices[3] = {1, 1, KindInverter};
    Sources[3][1] = {0, 1};
    // Sentinels where an unbounded index would land inside the tables.
    OutputValues[3][0] = 1;
    OutputValues[4][0] = 1;
    InputValues[2][0] = 0;
    ClockCycle();
    SetClockPins(1);
    for (int j = 1; j <= MaxPins; ++j) EXPECT_EQ(InputValues[1][j], 1) << j;
    EXPECT_EQ(InputValues[2][0], 0);   // where pin 9 of device 1 would be
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(InputValues[2][j], 0) << j;
    EXPECT_EQ(OutputValues[3][1], 1);
    EXPECT_EQ(OutputValues[2][1], 0);
    EXPECT_EQ(InputValues[100][1], 1);
    EvaluateCircuit();
    EXPECT_EQ(OutputValues[100][1], 1);
}

TEST(Engine, InDeviceOrderSettlesAChainNumberedInSignalOrder) {
    PrepareMachine("");
    ClearCircuit();
    const CircuitSpec chain{1, {{6, {{0, 1}}}, {6, {{1, 1}}}, {6, {{2, 1}}}, {2, {{3, 1}, {2, 1}}}}, {{4}}};
    circuit_keys::StoreCircuit(chain);
    CircuitInputValues[1] = 1;
    EvaluateInDeviceOrder();
    EXPECT_EQ(OutputValues[1][1], 0);
    EXPECT_EQ(OutputValues[2][1], 1);
    EXPECT_EQ(OutputValues[3][1], 0);
    EXPECT_EQ(OutputValues[4][1], 1);
    // Numbered against the signal, the same pass moves only one stage.
    ClearCircuit();
    const CircuitSpec reversed{1, {{6, {{2, 1}}}, {6, {{3, 1}}}, {6, {{0, 1}}}}, {{1}}};
    circuit_keys::StoreCircuit(reversed);
    CircuitInputValues[1] = 1;
    EvaluateInDeviceOrder();
    EXPECT_EQ(OutputValues[3][1], 0);
    EXPECT_EQ(OutputValues[2][1], 1);
    EXPECT_EQ(OutputValues[1][1], 1);
}

}  // namespace
