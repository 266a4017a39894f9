// SPDX-License-Identifier: MIT
// What the user reads and types around a circuit: the circuit input values
// entry (text and graphic form), the outputs report and the Gates listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "construction/gates_listing.h"
#include "headless/headless.h"
#include "machine/machine.h"
#include "services/graphics.h"
#include "simulation/input_values.h"
#include "simulation/outputs_report.h"
#include "tests/circuit_keys.h"
#include "tests/support/framebuffer.h"
#include "tests/support/program_run.h"

namespace {

using circuit_keys::CircuitSpec;

const std::string MenuBar = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";
const std::string ReportHeading = "     Circuit Outputs     \nOutput Device Pin Results\n";

// The transcript from the first occurrence of `from` on.
std::string From(const std::string& transcript, const std::string& from) {
    const size_t at = transcript.find(from);
    return at == std::string::npos ? "<" + from + " not found>" : transcript.substr(at);
}

// Runs one program part directly on a fresh machine and returns what it wrote.
template <typename Part>
std::string Written(Part part) {
    const size_t before = HeadlessTranscript().size();
    part();
    return HeadlessTranscript().substr(before);
}

// ---- Circuit input values entry -------------------------------------------

TEST(InputValues, OnePromptPerInputOtherKeysIgnoredNothingEchoed) {
    const CircuitSpec three{3, {{1, {{0, 1}, {0, 2}, {0, 3}}}}, {{1}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(three) + "ix2\n{Esc}1{F1}{Up}0a1g");
    EXPECT_EQ(From(run.transcript, "Enter value"),
              "Enter value (1/0) for input 1\n"
              "Enter value (1/0) for input 2\n"
              "Enter value (1/0) for input 3\n"
              "\n"
              // The values are stored but reach no device before an evaluation.
              "\nDevice Number  1 AND                    State\n"
              "Pin Number 1 Circuit input  1           FALSE\n"
              "Pin Number 2 Circuit input  2           FALSE\n"
              "Pin Number 3 Circuit input  3           FALSE\n"
              "Output Pin Number 1                     FALSE\n"
              "\nCircuit Outputs\nDevice 1  Pin 1\n\n");
    EXPECT_EQ(CircuitInputValues[1], 1);
    EXPECT_EQ(CircuitInputValues[2], 0);
    EXPECT_EQ(CircuitInputValues[3], 1);
}

TEST(InputValues, NoCircuitInputsWritesABlankLineAndReadsNoKey) {
    // The 1 is not taken by the entry: the command loop reads it, then h.
    const ProgramRun run = RunProgram("i1h");
    EXPECT_EQ(run.transcript, MenuBar + "\n" + "\nNo Help for this revision.\n\n");
}

// The graphic form, with the graphics screen up as the view leaves it.
class GraphicInputValues : public ::testing::Test {
protected:
    static constexpr int PromptY = 10;

    void StartGraphics(const std::string& keys) {
        PrepareMachine(keys);
        ClearCircuit();
        for (GraphRegistration r : {RegisterCgaDriver, RegisterEgaVgaDriver, RegisterHercDriver}) GraphRegister(r);
        int16_t driver = 0, mode = 0;
        GraphInit(&driver, &mode, "");
        ASSERT_EQ(GraphResult(), GraphOk);
        GraphSetColour(7);
        ViewFlag = 'S';
        CircuitInputCount = 2;
    }
    void TearDown() override { ViewFlag = 'N'; }

    static void Mark(int x, int y) { GraphPutPixel(x, y, 4); }

    // The strip of screen around the prompt row, as it stands.
    static std::vector<uint8_t> Strip() {
        std::vector<uint8_t> strip;
        for (int y = 0; y <= 30; ++y)
            for (int x = 0; x <= 300; ++x) strip.push_back(PixelAt(x, y));
        return strip;
    }
};

TEST_F(GraphicInputValues, PromptAndNumberDrawnAndTheNumberErasedBeforeTheNext) {
    StartGraphics("x1");   // the script ends while the second input is asked
    Mark(226, 18);         // inside the prompt rectangle, clear of the text
    Mark(240, 17);         // inside the number rectangle, clear of "2"
    Mark(249, 12);         // just right of the number rectangle
    EXPECT_THROW(EnterInputValues(), ProgramExit);
    const std::vector<uint8_t> seen = Strip();
    // What the screen should show: the prompt and the 2 on a clean screen.
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    GraphSetColour(7);
    GraphOutTextXY(0, PromptY, "Enter value (1/0) for input ");
    GraphOutTextXY(232, PromptY, "2");
    Mark(226, 18);
    Mark(249, 12);
    EXPECT_TRUE(seen == Strip());
    EXPECT_EQ(CircuitInputValues[1], 1);
}

TEST_F(GraphicInputValues, AfterTheLastInputBothRectanglesAreColourZero) {
    StartGraphics("10");
    for (int y = 8; y <= 20; ++y)
        for (int x = 0; x <= 252; ++x) Mark(x, y);
    EnterInputValues();
    for (int y = 8; y <= 20; ++y)
        for (int x = 0; x <= 252; ++x) {
            const bool erased = y >= 10 && y <= 18 && x <= 248;
            ASSERT_EQ(PixelAt(x, y), erased ? 0 : 4) << x << "," << y;
        }
    EXPECT_EQ(CircuitInputValues[1], 1);
    EXPECT_EQ(CircuitInputValues[2], 0);
    EXPECT_EQ(HeadlessTranscript(), "");
}

// ---- Circuit outputs report -----------------------------------------------

TEST(OutputsReport, RowsInTheirColumnsWithQBarAsTheComplement) {
    // Outputs on devices 3, 5 and 5 (pins 1, 1, 2): an inverter of input 1
    // and a D flip-flop on input 1 and the clock.
    const CircuitSpec circuit{1,
                              {{6, {{0, 1}}}, {6, {{0, 1}}}, {6, {{0, 1}}}, {6, {{0, 1}}}, {7, {{0, 1}, {0, 0}}}},
                              {{3}, {5, 1}, {5, 2}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(circuit) + "ei1c");
    EXPECT_EQ(From(run.transcript, ReportHeading),
              ReportHeading +
                  "   1      3    1   TRUE\n"
                  "   2      5    1   FALSE\n"
                  "   3      5    2   TRUE\n"
                  "\n"
                  "Enter value (1/0) for input 1\n\n" +
                  ReportHeading +
                  "   1      3    1   FALSE\n"
                  "   2      5    1   TRUE\n"
                  "   3      5    2   FALSE\n"
                  "\n");
}

TEST(OutputsReport, EmptyTableShowsOutputOneOnDeviceZeroAsFalse) {
    const ProgramRun run = RunProgram("e");
    EXPECT_EQ(run.transcript, MenuBar + ReportHeading + "   1      0    0   FALSE\n\n");
}

TEST(OutputsReport, StopsAtTheFirstEmptyEntryAndAfterEntryFifty) {
    PrepareMachine("");
    ClearCircuit();
    CircuitOutputs[1] = {1, 1};
    CircuitOutputs[3] = {2, 1};
    CircuitOutputCount = 3;
    EXPECT_EQ(Written(ReportCircuitOutputs), ReportHeading + "   1      1    1   FALSE\n\n");

    for (int k = 1; k <= MaxCircuitOutputs; ++k) CircuitOutputs[k] = {static_cast<uint8_t>(k * 2), 1};
    CircuitOutputs[50] = {200, 9};   // names no pin of the tables: FALSE
    CircuitOutputs[49] = {100, 1};
    OutputValues[100][1] = 1;
    const std::string report = Written(ReportCircuitOutputs);
    EXPECT_TRUE(report.ends_with("\n  48     96    1   FALSE\n  49    100    1   TRUE\n  50    200    9   FALSE\n\n"))
        << report;
    int rows = 0;
    for (char c : report) rows += c == '\n';
    EXPECT_EQ(rows, 2 + 50 + 1);
}

// ---- Gates listing -----------------------------------------------------------

TEST(GatesListing, FlipFlopOnACircuitInputAndTheClockValuesInColumn41) {
    // A D flip-flop on circuit input 1 and the clock; an AND of its Q-bar
    // and circuit input 1.
    const CircuitSpec circuit{1, {{7, {{0, 1}, {0, 0}}}, {1, {{1, 2}, {0, 1}}}}, {{1, 1}, {2}}};
    const ProgramRun run = RunProgram(circuit_keys::NewCircuitKeys(circuit) + "i1cg");
    const std::string listing = From(run.transcript, "\nDevice Number");
    EXPECT_EQ(listing,
              "\nDevice Number  1 D Flip Flop            State\n"
              "Pin Number 1 Circuit input  1           TRUE\n"
              "Pin Number 2 Circuit Clock              FALSE\n"
              "Output Pin Number 1                     TRUE\n"
              "Output Pin Number 2                     FALSE\n"
              "\nDevice Number  2 AND                    State\n"
              "Pin Number 1  From Device   1  Pin  2   FALSE\n"
              "Pin Number 2 Circuit input  1           TRUE\n"
              "Output Pin Number 1                     FALSE\n"
              "\nCircuit Outputs\n"
              "Device 1  Pin 1\n"
              "Device 2  Pin 1\n"
              "\n");
    // Every value, and the word State, starts in column 41.
    size_t start = 0;
    for (size_t end = listing.find('\n'); end != std::string::npos; end = listing.find('\n', start = end + 1)) {
        const std::string line = listing.substr(start, end - start);
        if (line.starts_with("Pin Number") || line.starts_with("Output Pin") || line.starts_with("Device Number")) {
            EXPECT_EQ(line.rfind(' ') + 1, 40u) << line;
        }
    }
}

TEST(GatesListing, NoDevicesAndAnEmptyOutputTable) {
    const ProgramRun run = RunProgram("g");
    EXPECT_EQ(run.transcript, MenuBar + "\nCircuit Outputs\nDevice 0  Pin 0\n\n");
}

TEST(GatesListing, NamesSourcesAndPinCountsAsTheTablesHoldThem) {
    PrepareMachine("");
    ClearCircuit();
    DeviceCount = 100;
    for (int i = 1; i <= MaxDevices; ++i) Devices[i] = {0, 0, KindInverter};
    Devices[1] = {1, 2, 12};           // no kind: no name, State further left
    Sources[1][1] = {0, 3};
    Devices[2] = {200, 200, KindOr};   // pin counts beyond the table: 8 lines each
    Devices[100] = {0, 1, KindJKFlipFlop};
    OutputValues[100][1] = 1;
    CircuitOutputs[1] = {1, 1};
    CircuitOutputs[2] = {100, 2};
    CircuitOutputs[3] = {2, 1};
    CircuitOutputCount = 9;            // the section ends at entry 4, whatever the count
    const std::string listing = Written(ListGates);
    EXPECT_EQ(listing.substr(0, listing.find("\nDevice Number  2")),
              "\nDevice Number  1           State\n"
              "Pin Number 1 Circuit input  3           FALSE\n"
              "Output Pin Number 1                     FALSE\n"
              "Output Pin Number 2                     FALSE\n");
    const std::string device2 = From(listing, "\nDevice Number  2 ");
    EXPECT_EQ(device2.substr(0, device2.find("\nDevice Number  3")),
              "\nDevice Number  2 OR                     State\n"
              "Pin Number 1 Circuit Clock              FALSE\nPin Number 2 Circuit Clock              FALSE\n"
              "Pin Number 3 Circuit Clock              FALSE\nPin Number 4 Circuit Clock              FALSE\n"
              "Pin Number 5 Circuit Clock              FALSE\nPin Number 6 Circuit Clock              FALSE\n"
              "Pin Number 7 Circuit Clock              FALSE\nPin Number 8 Circuit Clock              FALSE\n"
              "Output Pin Number 1                     FALSE\nOutput Pin Number 2                     FALSE\n"
              "Output Pin Number 3                     FALSE\nOutput Pin Number 4                     FALSE\n"
              "Output Pin Number 5                     FALSE\nOutput Pin Number 6                     FALSE\n"
              "Output Pin Number 7                     FALSE\nOutput Pin Number 8                     FALSE\n");
    EXPECT_EQ(From(listing, "\nDevice Number 100"),
              "\nDevice Number 100 JK Flip Flop           State\n"
              "Output Pin Number 1                     TRUE\n"
              "\nCircuit Outputs\nDevice 1  Pin 1\nDevice 100  Pin 2\nDevice 2  Pin 1\n\n");
}

TEST(GatesListing, OutputsSectionStopsAfterEntryFifty) {
    PrepareMachine("");
    ClearCircuit();
    for (int k = 1; k <= MaxCircuitOutputs; ++k) CircuitOutputs[k] = {static_cast<uint8_t>(k), 1};
    const std::string listing = Written(ListGates);
    EXPECT_TRUE(listing.starts_with("\nCircuit Outputs\nDevice 1  Pin 1\nDevice 2  Pin 1\n"));
    EXPECT_TRUE(listing.ends_with("\nDevice 49  Pin 1\nDevice 50  Pin 1\n\n")) << listing;
    int lines = 0;
    for (char c : listing) lines += c == '\n';
    EXPECT_EQ(lines, 1 + 1 + 50 + 1);
}

}  // namespace
