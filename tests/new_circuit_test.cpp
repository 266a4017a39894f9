// SPDX-License-Identifier: MIT
// The New command's dialogue, typed in through the whole program.
#include <gtest/gtest.h>

#include <string>

#include "circuit/circuit.h"
#include "tests/circuit_keys.h"
#include "tests/support/program_run.h"
#include "tests/support/text_count.h"

namespace {

// The transcript has to begin with exactly this text. It ends without a newline because the
// dialogue's first prompt follows directly, so Dialogue can cut by its length alone.
const std::string MenuBar = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";
// Written once for each device, between its "For device" line and the type question. The space
// before the first newline is part of what is compared.
const std::string TypeLines =
    "Types: 1-AND, 2-OR, 3-NAND, 4-NOR, 5-XOR, 6-INVERTER \n"
    "       7-D Flip Flop, 8-T Flip Flop, 9-SR Flip Flop, 10-JK Flip Flop\n";

// The transcript after the menu bar: what the dialogue wrote and echoed.
std::string Dialogue(const ProgramRun& run) {
    // rfind with position 0 matches only at the start, so a menu bar further on does not count.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(run.transcript.rfind(MenuBar, 0), 0u);
    return run.transcript.substr(MenuBar.size());
}

TEST(NewCircuit, TwoInputAndGateWithEveryPromptAsWorded) {
    // The keys in order: n opens the dialogue; 2 inputs, 1 output, 1 device; type 1 with 2 pins;
    // pin 1 from 0/1, pin 2 from 0/2; the circuit output on device 1. The AND has one output, so
    // no pin is asked for that last answer.
    const ProgramRun run = RunProgram("n2\n1\n1\n1\n2\n0\n1\n0\n2\n1\n");
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(Dialogue(run),
              "Enter maximum number of circuit inputs: \n2\n"
              "Enter maximum number of circuit outputs: \n1\n"
              "Enter maximum number of devices: \n1\n"
              "For device 1\n" + TypeLines +
              "Enter the type of gate: \n1\n"
              "Enter the number of Inputs: \n2\n"
              "For input number 1  (If circuit input or clock enter 0)\n"
              "Enter device number: \n0\n"
              "Enter input number (0 for clock): \n1\n"
              "For input number 2  (If circuit input or clock enter 0)\n"
              "Enter device number: \n0\n"
              "Enter input number (0 for clock): \n2\n"
              "Circuit Outputs \n"
              "For output 1\n"
              "Enter device number: \n1\n");
    // The run leaves its circuit in the global tables, which are read here directly. They are
    // numbered from 1, and source device 0 stands for a circuit input, with SourcePin as its
    // number.
    EXPECT_EQ(CircuitInputCount, 2);
    EXPECT_EQ(CircuitOutputCount, 1);
    EXPECT_EQ(DeviceCount, 1);
    EXPECT_EQ(Devices[1].Kind, KindAnd);
    EXPECT_EQ(Devices[1].NumInputs, 2);
    EXPECT_EQ(Devices[1].NumOutputs, 1);
    EXPECT_EQ(Sources[1][1].SourceDevice, 0);
    EXPECT_EQ(Sources[1][1].SourcePin, 1);
    EXPECT_EQ(Sources[1][2].SourcePin, 2);
    EXPECT_EQ(CircuitOutputs[1].Device, 1);
    EXPECT_EQ(CircuitOutputs[1].Pin, 1);
}

// What each type answer gives: the stored kind, the pin counts, and which
// pin-count question is asked. Every input is wired to the clock.
TEST(NewCircuit, TypeAnswerSetsPinCountsAndQuestions) {
    // Types and pin counts keep only their low byte: 262 is stored as 6, -1 as 255, and a pin
    // count of 264 as 8, which is accepted without a second question. Type 0 is asked for inputs
    // like a gate, while 12 and 255 get one input and are asked for outputs.
    struct Case {
        const char* type_and_counts;   // answer to the type question and any pin count
        int kind, inputs, outputs;
        bool asks_inputs, asks_outputs;
    } cases[] = {
        {"1\n3\n", 1, 3, 1, true, false},   {"5\n2\n", 5, 2, 1, true, false},
        {"0\n1\n", 0, 1, 1, true, false},   {"3\n0\n", 3, 0, 1, true, false},
        {"6\n", 6, 1, 1, false, false},     {"7\n", 7, 2, 2, false, false},
        {"8\n", 8, 2, 2, false, false},     {"9\n", 9, 3, 2, false, false},
        {"10\n", 10, 3, 2, false, false},   {"12\n4\n", 12, 1, 4, false, true},
        {"262\n", 6, 1, 1, false, false},   {"-1\n0\n", 255, 1, 0, false, true},
        {"2\n264\n", 2, 8, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type_and_counts);
        // No circuit inputs, no circuit outputs and one device, so the dialogue ends with that
        // device's last input.
        std::string keys = std::string("n0\n0\n1\n") + c.type_and_counts;
        // Device 0 with input number 0 is the clock. A case with no inputs adds no keys here, and
        // no input question may appear.
        for (int j = 0; j < c.inputs; ++j) keys += "0\n0\n";
        const ProgramRun run = RunProgram(keys);
        const std::string dialogue = Dialogue(run);
        EXPECT_EQ(Devices[1].Kind, c.kind);
        EXPECT_EQ(Devices[1].NumInputs, c.inputs);
        EXPECT_EQ(Devices[1].NumOutputs, c.outputs);
        EXPECT_EQ(Count(dialogue, "Enter the number of Inputs: "), c.asks_inputs ? 1 : 0);
        EXPECT_EQ(Count(dialogue, "Enter the number of Outputs: "), c.asks_outputs ? 1 : 0);
        EXPECT_EQ(Count(dialogue, "For input number "), c.inputs);
        for (int j = 1; j <= c.inputs; ++j) {
            EXPECT_EQ(Sources[1][j].SourceDevice, 0);
            EXPECT_EQ(Sources[1][j].SourcePin, 0);
        }
        EXPECT_EQ(Count(dialogue, "Circuit Outputs "), 0);
    }
}

TEST(NewCircuit, CountsAboveCapacityAreAskedAgainAndNegativeCountsKept) {
    // Inputs refuse 101 and take -4, outputs refuse 51 and take -1, devices refuse 101 and 300 and
    // take -2; e then evaluates. The refusal of 300 shows that counts are checked whole, since its
    // low byte, 44, would be in range.
    const ProgramRun run = RunProgram("n101\n-4\n51\n-1\n101\n300\n-2\ne");
    const std::string dialogue = Dialogue(run);
    EXPECT_EQ(Count(dialogue, "Enter maximum number of circuit inputs: "), 2);
    EXPECT_EQ(Count(dialogue, "Enter maximum number of circuit outputs: "), 2);
    EXPECT_EQ(Count(dialogue, "Enter maximum number of devices: "), 3);
    EXPECT_EQ(CircuitInputCount, -4);
    EXPECT_EQ(CircuitOutputCount, -1);
    EXPECT_EQ(DeviceCount, -2);
    EXPECT_EQ(Count(dialogue, "For device "), 0);
    // The newline in the pattern matters: Evaluate's own heading has more spaces after "Outputs"
    // and must not be counted as the dialogue's.
    EXPECT_EQ(Count(dialogue, "Circuit Outputs \n"), 0);
    // The command loop goes on: Evaluate reports the empty output table.
    EXPECT_NE(dialogue.find("-2\n     Circuit Outputs     \n"), std::string::npos);
}

TEST(NewCircuit, CountsAtCapacityAreTaken) {
    // With 0 devices, the 50 outputs all name device 1, which was never entered. No pin is asked
    // for it, so one key line answers each output; a pin question would use up the answers before
    // output 50.
    std::string keys = "n100\n50\n0\n";
    for (int k = 1; k <= 50; ++k) keys += "1\n";
    const ProgramRun run = RunProgram(keys);
    EXPECT_EQ(CircuitInputCount, 100);
    EXPECT_EQ(CircuitOutputCount, 50);
    EXPECT_EQ(Count(Dialogue(run), "For output "), 50);
    EXPECT_NE(run.transcript.find("For output 50\nEnter device number: \n1\n"), std::string::npos);
}

TEST(NewCircuit, PinCountsAboveEightAreAskedAgain) {
    // An AND refused 9 inputs, then takes 1; a type 12 refused 9 outputs, then takes 3.
    const ProgramRun run = RunProgram("n0\n0\n2\n1\n9\n1\n0\n1\n12\n9\n3\n0\n1\n");
    const std::string dialogue = Dialogue(run);
    // Each of these questions belongs to one device only, so 2 means the first asking and the
    // repeat after the refused 9.
    EXPECT_EQ(Count(dialogue, "Enter the number of Inputs: "), 2);
    EXPECT_EQ(Count(dialogue, "Enter the number of Outputs: "), 2);
    EXPECT_EQ(Devices[1].NumInputs, 1);
    EXPECT_EQ(Devices[2].NumOutputs, 3);
    EXPECT_EQ(Devices[2].NumInputs, 1);
}

TEST(NewCircuit, SourcePinAskedUnlessTheSourceIsAnEnteredSingleOutputDevice) {
    // 1: a D flip-flop fed by device 3 (not entered yet: pin asked) and the clock.
    // 2: an OR fed by device 1 (a flip-flop: pin asked) and by itself (one output: no pin).
    // 3: an inverter fed by device 2 (an entered gate: no pin question).
    const ProgramRun run = RunProgram(
        "n0\n0\n3\n"
        "7\n3\n1\n0\n0\n"
        "2\n2\n1\n2\n2\n"
        "6\n2\n");
    const std::string dialogue = Dialogue(run);
    // One is for device 3 as a source of device 1, the other for device 1 as a source of device 2.
    // The clock's 0 answers "Enter input number" instead and is not counted.
    EXPECT_EQ(Count(dialogue, "Enter pin number: "), 2);
    EXPECT_EQ(Sources[1][1].SourceDevice, 3);
    EXPECT_EQ(Sources[1][1].SourcePin, 1);
    EXPECT_EQ(Sources[2][1].SourceDevice, 1);
    EXPECT_EQ(Sources[2][1].SourcePin, 2);
    EXPECT_EQ(Sources[2][2].SourceDevice, 2);
    // Pin 1 is stored without being asked for, also when the device feeds itself.
    EXPECT_EQ(Sources[2][2].SourcePin, 1);
    EXPECT_EQ(Sources[3][1].SourceDevice, 2);
    EXPECT_EQ(Sources[3][1].SourcePin, 1);
    EXPECT_NE(dialogue.find("For device 3\n" + TypeLines +
                            "Enter the type of gate: \n6\n"
                            "For input number 1  (If circuit input or clock enter 0)\n"
                            "Enter device number: \n2\n"),
              std::string::npos);
}

TEST(NewCircuit, CircuitOutputPinAskedOnlyForTypesAboveSix) {
    // Device 1 an inverter, device 2 a T flip-flop; outputs on device 1, on
    // device 2 (pin refused at 0 and 9, then 2), on the never-entered device
    // 7 (type 0), on device 4 after 0 was refused, on device 1 after 101 and
    // 256 were refused (256 is not read as 0).
    const ProgramRun run = RunProgram(
        "n0\n5\n2\n"
        "6\n0\n0\n"
        "8\n0\n0\n0\n0\n"
        "1\n2\n0\n9\n2\n7\n0\n4\n101\n256\n1\n");
    const std::string dialogue = Dialogue(run);
    // All three belong to output 2: pins 0 and 9 are refused, then 2 is taken.
    EXPECT_EQ(Count(dialogue, "Enter pin number: "), 3);
    // Entry 0 is a filler, because outputs are numbered from 1. Where no pin was asked, pin 1 is
    // expected.
    const OutputTap expected[] = {{0, 0}, {1, 1}, {2, 2}, {7, 1}, {4, 1}, {1, 1}};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(CircuitOutputs[k].Device, expected[k].Device) << k;
        EXPECT_EQ(CircuitOutputs[k].Pin, expected[k].Pin) << k;
    }
    EXPECT_EQ(Count(dialogue, "For output 4\nEnter device number: \n0\nEnter device number: \n4\n"), 1);
    EXPECT_EQ(Count(dialogue, "For output 5\nEnter device number: \n101\nEnter device number: \n256\n"
                              "Enter device number: \n1\n"),
              1);
}

TEST(NewCircuit, FixtureKeysTypeTheCircuitTheyDescribe) {
    using namespace circuit_keys;
    // Device 1 takes a source from device 2, and device 2 from device 3, before those are entered;
    // the clock, circuit inputs, a flip-flop's second pin and a type with a chosen output count
    // are covered too.
    const CircuitSpec circuit{
        3,
        {{10, {{2, 1}, {0, 3}, {0, 0}}}, {4, {{1, 2}, {3, 1}, {0, 1}}}, {12, {{2, 1}}, 2}},
        {{1, 2}, {2}, {3, 2}}};
    RunProgram(NewCircuitKeys(circuit));
    ASSERT_EQ(DeviceCount, 3);
    // The typed circuit has to be copied out before StoreCircuit fills the same global tables.
    Device typed[4];
    InputSource typed_sources[4][4];
    OutputTap typed_taps[4];
    for (int i = 1; i <= 3; ++i) {
        typed[i] = Devices[i];
        typed_taps[i] = CircuitOutputs[i];
        // Three sources are copied for every device, so device 3's two unused entries have to
        // agree as well.
        for (int j = 1; j <= 3; ++j) typed_sources[i][j] = Sources[i][j];
    }
    PrepareMachine("");
    // Without emptying the tables, an entry StoreCircuit failed to write could still hold the
    // typed value and compare equal.
    ClearCircuit();
    StoreCircuit(circuit);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(typed[i].Kind, Devices[i].Kind);
        EXPECT_EQ(typed[i].NumInputs, Devices[i].NumInputs);
        EXPECT_EQ(typed[i].NumOutputs, Devices[i].NumOutputs);
        EXPECT_EQ(typed_taps[i].Device, CircuitOutputs[i].Device);
        EXPECT_EQ(typed_taps[i].Pin, CircuitOutputs[i].Pin);
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(typed_sources[i][j].SourceDevice, Sources[i][j].SourceDevice);
            EXPECT_EQ(typed_sources[i][j].SourcePin, Sources[i][j].SourcePin);
        }
    }
}

}  // namespace
