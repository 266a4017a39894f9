// SPDX-License-Identifier: MIT
// The Truth command: rows, digits, the clock pulse per row and the state
// it leaves.
#include <gtest/gtest.h>

#include <string>

#include "circuit/circuit.h"
#include "headless/headless.h"
#include "simulation/truth_table.h"
#include "tests/circuit_keys.h"
#include "tests/support/program_run.h"
#include "tests/support/text_count.h"

namespace {

using circuit_keys::CircuitSpec;

// Every truth table in the transcript, one after the other.
std::string Tables(const std::string& transcript) {
    std::string tables;
    const std::string heading = "*** Truth Table ***\n";
    for (size_t at = transcript.find(heading); at != std::string::npos; at = transcript.find(heading, at + 1))
        tables += transcript.substr(at, transcript.find("\n\n", at) + 2 - at);
    return tables;
}

TEST(TruthTable, TwoInputAndGateAndTheStateItLeaves) {
    const ProgramRun run = RunProgram("n2\n1\n1\n1\n2\n0\n1\n0\n2\n1\nte");
    EXPECT_EQ(Tables(run.transcript),
              "*** Truth Table ***\n"
              "Inputs: 00 Outputs: 0\n"
              "Inputs: 01 Outputs: 0\n"
              "Inputs: 10 Outputs: 0\n"
              "Inputs: 11 Outputs: 1\n"
              "\n");
    // The circuit is left with every input at 1: Evaluate shows TRUE.
    EXPECT_TRUE(run.transcript.ends_with("   1      1    1   TRUE\n\n"));
    EXPECT_EQ(CircuitInputValues[1], 1);
    EXPECT_EQ(CircuitInputValues[2], 1);
}

TEST(TruthTable, DigitsHighestNumberFirst) {
    // Outputs: 1 = input 1, 2 = not input 2, 3 = input 3 (three buffers of two inverters).
    const CircuitSpec circuit{3,
                              {{6, {{0, 1}}}, {6, {{1, 1}}}, {6, {{0, 2}}}, {6, {{0, 3}}}, {6, {{4, 1}}}},
                              {{2}, {3}, {5}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(circuit) + "t");
    EXPECT_EQ(Tables(run.transcript),
              "*** Truth Table ***\n"
              "Inputs: 000 Outputs: 010\n"
              "Inputs: 001 Outputs: 011\n"
              "Inputs: 010 Outputs: 000\n"
              "Inputs: 011 Outputs: 001\n"
              "Inputs: 100 Outputs: 110\n"
              "Inputs: 101 Outputs: 111\n"
              "Inputs: 110 Outputs: 100\n"
              "Inputs: 111 Outputs: 101\n"
              "\n");
}

TEST(TruthTable, RowCountsAtTheEdges) {
    struct Case {
        const char* keys;
        const char* table;
    } cases[] = {
        // No circuit inputs: one row; an inverter of the clock settles to 1.
        {"n0\n1\n1\n6\n0\n0\n1\nt", "*** Truth Table ***\nInputs:  Outputs: 1\n\n"},
        {"n-3\n0\n0\nt", "*** Truth Table ***\nInputs:  Outputs: \n\n"},
        {"n2\n0\n0\nt",
         "*** Truth Table ***\nInputs: 00 Outputs: \nInputs: 01 Outputs: \nInputs: 10 Outputs: \n"
         "Inputs: 11 Outputs: \n\n"},
        // From 16 inputs on the row count wraps: only the heading and the blank line.
        {"n16\n0\n0\nt", "*** Truth Table ***\n\n"},
        {"n100\n1\n0\n1\nt", "*** Truth Table ***\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Tables(RunProgram(c.keys).transcript), c.table);
    }
}

TEST(TruthTable, FifteenInputsGiveEveryRow) {
    const ProgramRun run = RunProgram("n15\n0\n0\nt");
    const std::string table = Tables(run.transcript);
    EXPECT_EQ(Count(table, "\nInputs: "), 32768);
    EXPECT_TRUE(table.starts_with("*** Truth Table ***\nInputs: 000000000000000 Outputs: \n"
                                  "Inputs: 000000000000001 Outputs: \n"));
    EXPECT_TRUE(table.ends_with("Inputs: 111111111111110 Outputs: \nInputs: 111111111111111 Outputs: \n\n"));
}

TEST(TruthTable, TFlipFlopTogglesInOddRowsAndKeepsItsStateBetweenTables) {
    const CircuitSpec t{1, {{8, {{0, 1}, {0, 0}}}}, {{1, 1}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(t) + "ttt");
    EXPECT_EQ(Tables(run.transcript),
              "*** Truth Table ***\nInputs: 0 Outputs: 0\nInputs: 1 Outputs: 1\n\n"
              "*** Truth Table ***\nInputs: 0 Outputs: 1\nInputs: 1 Outputs: 0\n\n"
              "*** Truth Table ***\nInputs: 0 Outputs: 0\nInputs: 1 Outputs: 1\n\n");
    EXPECT_EQ(InputValues[1][2], 0);   // the clock pin is left at 0
}

TEST(TruthTable, SRFlipFlopSignalsOnlyInTheForbiddenRow) {
    const CircuitSpec sr{2, {{9, {{0, 1}, {0, 2}, {0, 0}}}}, {{1, 1}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(sr) + "t");
    EXPECT_EQ(Tables(run.transcript),
              "*** Truth Table ***\nInputs: 00 Outputs: 0\nInputs: 01 Outputs: 1\n"
              "Inputs: 10 Outputs: 0\nInputs: 11 Outputs: 0\n\n");
    EXPECT_EQ(Count(run.events, "tone off\n"), 1);
    EXPECT_EQ(Count(run.events, "tone 800\n"), 3);
}

TEST(TruthTable, OutputEntriesThatNameNoPinShowZero) {
    PrepareMachine("");
    ClearCircuit();
    const CircuitSpec inverter{1, {{6, {{0, 1}}}}, {}};
    circuit_keys::StoreCircuit(inverter);
    CircuitOutputCount = 5;
    CircuitOutputs[1] = {0, 0};
    CircuitOutputs[2] = {200, 1};
    CircuitOutputs[3] = {1, 9};
    CircuitOutputs[4] = {1, 0};
    CircuitOutputs[5] = {1, 1};   // used although entry 1 is empty
    OutputValues[2][0] = 1;       // where pin 9 of device 1 would be read
    OutputValues[1][0] = 1;       // where pin 0 of device 1 would be read
    PrintTruthTable();
    EXPECT_EQ(HeadlessTranscript(),
              "*** Truth Table ***\nInputs: 0 Outputs: 10000\nInputs: 1 Outputs: 00000\n\n");
}

}  // namespace
