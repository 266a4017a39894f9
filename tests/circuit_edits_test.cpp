// SPDX-License-Identifier: MIT
// The edits of the Alter menu, run directly on a small circuit: their
// questions and messages as the transcript and screen show them, what they
// change in the tables, and the answers they refuse and ask again.
#include <gtest/gtest.h>

#include <string>

#include "circuit/circuit.h"
#include "construction/circuit_edits.h"
#include "headless/headless.h"
#include "services/console.h"
#include "tests/alter_test_support.h"
#include "tests/support/screen_text.h"

namespace {

// Each test queues the answers to one edit as keys, runs that edit through RunEdit, and compares
// the transcript, and in places the screen rows, with the global circuit tables as the edit left
// them. StartEdit comes first, because it both queues the keys and lays down the two-device
// circuit. A case that needs another starting state therefore changes the tables after StartEdit
// and before RunEdit. A refused answer uses up one line of keys, so a key string lists the refused
// answers in front of the one that is taken.
const std::string Types = "Types: 1-AND, 2-OR, 3-NAND, 4-NOR, 5-XOR, 6-INVERTER \n";
// Has no line end of its own: AddGate breaks the line after it, while AddGateInput goes straight
// on with the device prompt, so each expected text adds what it needs.
const std::string ZeroHint = "  (If circuit input or clock enter 0)";

// The circuit of SetUpTwoDevices in the main window with keys waiting.
void StartEdit(const std::string& keys) {
    // EditTranscript cuts off as many characters as the menu bar has, without comparing them.
    // Other output ahead of the edit would shift every expected transcript.
    StartMainWindow(keys);
    // The tests lean on this circuit's numbers: with two devices the next new entry is 3, there
    // are two circuit inputs, and device 2 stands at 200, 80.
    SetUpTwoDevices();
}

// What the edit wrote after the menu bar.
std::string EditTranscript() { return HeadlessTranscript().substr(std::string(MenuBarText).size()); }

// Screen row y (1-based) as text, trailing blanks cut.
std::string ScreenRow(int y) { return LineOf(HeadlessScreenText(), y); }

// --- Gate, Add ---------------------------------------------------------

TEST(AddGate, AsksTypePinCountsAndSourcesOfTheNewDevice) {
    // In order: type 3, two inputs, device 1 for the first input, then device 0 and its number 2
    // for the second. Device 1 is a gate and takes one answer; source 0 takes two.
    StartEdit("3\n2\n1\n0\n2\n");
    // Gives the entry a known position, so that the X check at the end shows AddGate leaving it at
    // 0.
    Positions[3] = {0, 0};
    EXPECT_EQ(RunEdit(AddGate), 0);
    EXPECT_EQ(EditTranscript(), "For device 3\n" + Types +
                                    "Enter the type of gate: \n3\n"
                                    "Enter the number of Inputs: \n2\n"
                                    "For input number 1" + ZeroHint + "\nEnter device number: \n1\n"
                                    "For input number 2" + ZeroHint + "\nEnter device number: \n0\n"
                                    "Enter input number (0 for clock): \n2\n");
    EXPECT_EQ(DeviceCount, 3);
    EXPECT_EQ(Devices[3].Kind, KindNand);
    EXPECT_EQ(Devices[3].NumInputs, 2);
    EXPECT_EQ(Devices[3].NumOutputs, 1);
    EXPECT_EQ(Sources[3][1].SourceDevice, 1);   // a gate source: pin 1, not asked
    EXPECT_EQ(Sources[3][1].SourcePin, 1);
    // Source device 0 with a number above 0 is a circuit input, here input 2; number 0 would be
    // the clock.
    EXPECT_EQ(Sources[3][2].SourceDevice, 0);
    EXPECT_EQ(Sources[3][2].SourcePin, 2);
    EXPECT_EQ(Positions[3].X, 0);   // unplaced: the graphic view will ask where
}

// The kind is kept in a byte, so 262 - 256 = 6 makes an INVERTER. The choice of the pin question
// follows that stored value, not the typed one: 262 leads to the same questions as 6.
TEST(AddGate, TheTypeDecidesWhichPinCountIsAsked) {
    const struct {
        const char* keys;
        std::string after_type;   // transcript after the type answer
        // What entry 3 must hold after the edit. Type 8 expects 0 inputs because the edit asks for
        // none and the entry had none before.
        int inputs, outputs, kind;
    } cases[] = {
        // The INVERTER: one input, no pin count asked; 262 is stored as 6.
        {"6\n0\n0\n", "For input number 1" + ZeroHint + "\nEnter device number: \n0\nEnter input number (0 for clock): \n0\n",
         1, 1, 6},
        {"262\n0\n1\n", "For input number 1" + ZeroHint + "\nEnter device number: \n0\nEnter input number (0 for clock): \n1\n",
         1, 1, 6},
        // Above 6 only the outputs are asked; an unused entry has no inputs.
        {"8\n2\n", "Enter the number of Outputs: \n2\n", 0, 2, 8},
        // Type 0 is asked its inputs like 1 to 5; 0 inputs asks no sources.
        {"0\n0\n", "Enter the number of Inputs: \n0\n", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartEdit(c.keys);
        EXPECT_EQ(RunEdit(AddGate), 0);
        const std::string text = EditTranscript();
        // The first answer with its line end, cut from the keys: "262\n" from "262\n0\n1\n". The
        // transcript echoes the number as typed, even where another value is stored.
        const std::string type_answer = std::string(c.keys).substr(0, std::string(c.keys).find('\n') + 1);
        EXPECT_EQ(text, "For device 3\n" + Types + "Enter the type of gate: \n" + type_answer + c.after_type);
        EXPECT_EQ(Devices[3].Kind, c.kind);
        EXPECT_EQ(Devices[3].NumInputs, c.inputs);
        EXPECT_EQ(Devices[3].NumOutputs, c.outputs);
    }
}

TEST(AddGate, AFlipFlopTypeKeepsWhatTheEntryHeldForItsInputs) {
    // Type 7 and two outputs, then the sources: device 1, a gate with no pin question, and device
    // 0 with number 0, the clock.
    StartEdit("7\n2\n1\n0\n0\n");
    // This count decides how many sources are asked. With 0 here the last three answers would stay
    // unread and no input would be wired.
    Devices[3].NumInputs = 2;   // left from an earlier use of entry 3
    EXPECT_EQ(RunEdit(AddGate), 0);
    EXPECT_EQ(Devices[3].NumInputs, 2);
    EXPECT_EQ(Devices[3].NumOutputs, 2);
    EXPECT_EQ(Sources[3][1].SourceDevice, 1);
    EXPECT_EQ(Sources[3][2].SourcePin, 0);
}

TEST(AddGate, PinCountsAboveEightAreAskedAgain) {
    // After 264 - 256 = 8 is taken, eight answers of 1 follow, one for each input; device 1 is a
    // gate, so no pin questions come between them.
    StartEdit("1\n9\n-1\n264\n1\n1\n1\n1\n1\n1\n1\n1\n");
    EXPECT_EQ(RunEdit(AddGate), 0);
    const std::string text = EditTranscript();
    // 9 and -1 (255) are refused; 264 holds 8 in the byte field.
    size_t asked = 0;
    // Each search starts one character past the last match, so every prompt counts once: two
    // refusals and the accepted answer make 3.
    for (size_t at = text.find("Enter the number of Inputs: "); at != std::string::npos;
         at = text.find("Enter the number of Inputs: ", at + 1))
        ++asked;
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(Devices[3].NumInputs, 8);
    // The last input has its source, so the edit went through all eight.
    EXPECT_EQ(Sources[3][8].SourceDevice, 1);

    // The same limit holds for outputs: 12 is refused and 3 taken. No source answers are queued,
    // as entry 3 has no inputs.
    StartEdit("9\n12\n3\n");
    EXPECT_EQ(RunEdit(AddGate), 0);
    EXPECT_NE(EditTranscript().find("Enter the number of Outputs: \n12\nEnter the number of Outputs: \n3\n"),
              std::string::npos);
    EXPECT_EQ(Devices[3].NumOutputs, 3);
}

TEST(AddGate, AFullOrBrokenDeviceCountEndsTheEditWithAMessage) {
    const struct {
        int16_t count;
        const char* message;
    } cases[] = {
        {100, "The circuit already has 100 devices: no device was added.\n"},
        {-1, "The device count is below 0: no device was added.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // These answers stay unread: the count is checked before the first question.
        StartEdit("3\n2\n");
        DeviceCount = c.count;
        // Taken after the count is changed, so the comparison also shows that the edit leaves a
        // bad count as it found it.
        const CircuitTables before = TakeTables();
        EXPECT_EQ(RunEdit(AddGate), 0);
        EXPECT_EQ(EditTranscript(), c.message);
        EXPECT_TRUE(TakeTables() == before);
    }
}

// --- Gate, Type ----------------------------------------------------------

TEST(ChangeGateType, SetsTheKindAndOneOutputAndKeepsTheWiring) {
    // The first 2 is the device, the second the type, OR. Device 2 is a flip-flop beforehand, so
    // its output count has to be set to 1 along with the kind.
    StartEdit("2\n2\n");
    EXPECT_EQ(RunEdit(ChangeGateType), 0);
    EXPECT_EQ(EditTranscript(), "Enter device number. \n2\nFor device 2\n" + Types + "Enter the type of gate: \n2\n");
    EXPECT_EQ(Devices[2].Kind, KindOr);
    EXPECT_EQ(Devices[2].NumInputs, 2);
    EXPECT_EQ(Devices[2].NumOutputs, 1);
    // Both sources are still those of the starting circuit; the edit asks about no wiring.
    EXPECT_EQ(Sources[2][1].SourceDevice, 1);
    EXPECT_EQ(Sources[2][2].SourcePin, 0);
}

TEST(ChangeGateType, AnInverterHasOneInputAndSaysSo) {
    // Device numbers run from 1 to 100, so 0 and 101 are each asked again before device 1 is
    // taken.
    StartEdit("0\n101\n1\n6\n");
    EXPECT_EQ(RunEdit(ChangeGateType), 0);
    EXPECT_EQ(EditTranscript(),
              "Enter device number. \n0\nEnter device number. \n101\nEnter device number. \n1\nFor device 1\n" + Types +
                  "Enter the type of gate: \n6\nThe number of inputs is now one.\n");
    EXPECT_EQ(Devices[1].Kind, KindInverter);
    EXPECT_EQ(Devices[1].NumInputs, 1);
    EXPECT_EQ(Sources[1][2].SourcePin, 2);   // pin 2's source stays, unread
}

// --- Gate, Inputs, Add -------------------------------------------------------

TEST(AddGateInput, AddsTheLastPinAndAsksItsSourceOnTheHeadingLine) {
    StartEdit("1\n2\n2\n");
    // Fixes where the output starts, so that the screen rows checked below are known.
    ConsoleGotoXY(1, 3);
    EXPECT_EQ(RunEdit(AddGateInput), 0);
    EXPECT_EQ(EditTranscript(), "Enter the device number: \n1\nThere is now 3 inputs.\n"
                                "For new input number 3" + ZeroHint + "Enter device number: \n2\n"
                                "Enter pin number: \n2\n");
    // Screen rows: 4 prompt, 5 answer, 6 count, 7 heading and prompt.
    EXPECT_EQ(ScreenRow(6), "There is now 3 inputs.");
    // The heading takes 22 columns, the hint 37 and the prompt with its blank 21, exactly 80, so
    // the answer starts on the next row.
    EXPECT_EQ(ScreenRow(7), "For new input number 3" + ZeroHint + "Enter device number:");   // 80 columns, blank cut
    EXPECT_EQ(Devices[1].NumInputs, 3);
    EXPECT_EQ(Sources[1][3].SourceDevice, 2);   // a flip-flop: its pin was asked
    EXPECT_EQ(Sources[1][3].SourcePin, 2);
}

TEST(AddGateInput, ADeviceWithEightInputsGetsNoMore) {
    StartEdit("0\n1\n");
    // Set after StartEdit and before the snapshot, so the full device is part of the state that
    // must stay the same.
    Devices[1].NumInputs = 8;
    const CircuitTables before = TakeTables();
    EXPECT_EQ(RunEdit(AddGateInput), 0);
    EXPECT_EQ(EditTranscript(), "Enter the device number: \n0\nEnter the device number: \n1\n"
                                "Device 1 already has 8 inputs: no input was added.\n");
    EXPECT_TRUE(TakeTables() == before);
}

// --- Gate, Inputs, Change ----------------------------------------------------

TEST(ChangeGateInput, AsksDeviceAndPinWhateverTheSource) {
    // Unlike AddGate, this edit asks for a pin after every source device, so even a gate as source
    // needs its pin number in the keys.
    StartEdit("1\n2\n0\n0\n");
    EXPECT_EQ(RunEdit(ChangeGateInput), 0);
    EXPECT_EQ(EditTranscript(), "Enter device number whose input will be changed. \n1\n"
                                "For device 1 enter input number to be changed: \n2\n"
                                "Enter device number for changed input. \n0\n"
                                "Enter pin number for changed input. \n0\n");
    EXPECT_EQ(Sources[1][2].SourceDevice, 0);   // the clock
    EXPECT_EQ(Sources[1][2].SourcePin, 0);
    EXPECT_EQ(Sources[1][1].SourcePin, 1);
}

// The range of the source pin depends on the source. From device 1, 9 and 0 are refused and 2 is
// taken; from source 0, numbers up to 100 are circuit inputs, so 100 is taken and 101 refused.
TEST(ChangeGateInput, NumbersOutsideTheTablesAreAskedAgain) {
    const struct {
        const char* keys;
        int device, pin;               // the input changed
        int source_device, source_pin; // what now drives it
        const char* refused;           // a run of the transcript that shows a refusal
    } cases[] = {
        // Pin 5 lies beyond the device's NumInputs but inside the table.
        {"101\n2\n9\n0\n5\n1\n1\n", 2, 5, 1, 1,
         "For device 2 enter input number to be changed: \n9\nFor device 2 enter input number to be changed: \n0\n"},
        {"2\n1\n101\n1\n9\n0\n2\n", 2, 1, 1, 2,
         "Enter device number for changed input. \n101\nEnter device number for changed input. \n1\n"
         "Enter pin number for changed input. \n9\nEnter pin number for changed input. \n0\n"},
        {"2\n1\n0\n101\n100\n", 2, 1, 0, 100,
         "Enter pin number for changed input. \n101\nEnter pin number for changed input. \n100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartEdit(c.keys);
        EXPECT_EQ(RunEdit(ChangeGateInput), 0);
        // Looks for one run of repeated prompts per case. Other refusals, such as 101 as the
        // device in the first case, show in the table checks: had it been taken, the later answers
        // would have gone to the wrong questions.
        EXPECT_NE(EditTranscript().find(c.refused), std::string::npos) << EditTranscript();
        EXPECT_EQ(Sources[c.device][c.pin].SourceDevice, c.source_device);
        EXPECT_EQ(Sources[c.device][c.pin].SourcePin, c.source_pin);
    }
}

// --- Gate, Move ------------------------------------------------------------

TEST(MoveGate, ShowsTheOldCoordinatesAndTakesTheNewOnThePromptLine) {
    StartEdit("2\n300\n90\n");
    // From row 10 the device prompt and its answer fill screen rows 11 and 12, and the old and new
    // X rows 13 and 14, which puts the new Y on row 16.
    ConsoleGotoXY(1, 10);
    EXPECT_EQ(RunEdit(MoveGate), 0);
    EXPECT_EQ(EditTranscript(), "Enter device number to be moved. \n2\n"
                                "The old X coordinate is: 200\nEnter the NEW X coordinate :300\n"
                                "The old Y coordinate is: 80\nEnter the NEW Y coordinate :90\n");
    EXPECT_EQ(ScreenRow(14), "Enter the NEW X coordinate :300");
    EXPECT_EQ(ScreenRow(16), "Enter the NEW Y coordinate :90");
    EXPECT_EQ(Positions[2].X, 300);
    EXPECT_EQ(Positions[2].Y, 90);

    // A device never placed shows 0; an X of 0 unplaces a device again.
    StartEdit("102\n7\n0\n-5\n");
    // 102 is refused, but 7 is taken although the circuit has two devices: the limit is the table,
    // not DeviceCount. Coordinates are signed, so -5 is stored as it is.
    EXPECT_EQ(RunEdit(MoveGate), 0);
    EXPECT_NE(EditTranscript().find("The old X coordinate is: 0\n"), std::string::npos);
    EXPECT_EQ(Positions[7].X, 0);
    EXPECT_EQ(Positions[7].Y, -5);
}

// --- Circuit, Inputs, Add and Circuit, Outputs -------------------------------

TEST(AddCircuitInput, CountsOneMoreInput) {
    // No keys are queued, since this edit asks nothing.
    StartEdit("");
    EXPECT_EQ(RunEdit(AddCircuitInput), 0);
    EXPECT_EQ(EditTranscript(), "There were 2 circuit inputs.\nThere are now 3 circuit inputs.\n");
    EXPECT_EQ(CircuitInputCount, 3);
    // The new input starts at 0.
    EXPECT_EQ(CircuitInputValues[3], 0);

    StartEdit("");
    CircuitInputCount = 100;
    EXPECT_EQ(RunEdit(AddCircuitInput), 0);
    EXPECT_EQ(EditTranscript(), "The circuit already has 100 circuit inputs: none was added.\n");
    EXPECT_EQ(CircuitInputCount, 100);
}

// A gate's pin is stored as 1 without a question. For flip-flop 2 the pin is asked until it fits,
// so 9 is refused and 1 taken.
TEST(AddCircuitOutput, AppendsAnOutputAndAsksAPinOnlyOfAFlipFlop) {
    const struct {
        const char* keys;
        const char* asked;   // after "Enter device number: \n"
        int device, pin;
    } cases[] = {
        {"1\n", "1\n", 1, 1},
        {"2\n2\n", "2\nEnter pin number: \n2\n", 2, 2},
        {"101\n2\n9\n1\n", "101\nEnter device number: \n2\nEnter pin number: \n9\nEnter pin number: \n1\n", 2, 1},
        // Device 0 would read outside the device table, and 256 is not 0:
        // both are refused and the question asked again.
        {"0\n1\n", "0\nEnter device number: \n1\n", 1, 1},
        {"256\n1\n", "256\nEnter device number: \n1\n", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartEdit(c.keys);
        // Three outputs are in place before the edit, so the new one must become number 4.
        CircuitOutputCount = 3;
        CircuitOutputs[2] = {1, 1};
        CircuitOutputs[3] = {2, 2};
        EXPECT_EQ(RunEdit(AddCircuitOutput), 0);
        EXPECT_EQ(EditTranscript(),
                  std::string("There were 3 circuit outputs.\nFor output 4\nEnter device number: \n") + c.asked);
        EXPECT_EQ(CircuitOutputCount, 4);
        EXPECT_EQ(CircuitOutputs[4].Device, c.device);
        EXPECT_EQ(CircuitOutputs[4].Pin, c.pin);
        // Outputs already there keep their device and pin; output 1 comes from the starting
        // circuit, output 3 from the lines above.
        EXPECT_EQ(CircuitOutputs[1].Device, 2);
        EXPECT_EQ(CircuitOutputs[3].Pin, 2);
    }
}

TEST(AddCircuitOutput, AFullOrBrokenCountEndsTheEditWithAMessage) {
    const struct {
        int16_t count;
        const char* message;
    } cases[] = {
        {50, "The circuit already has 50 circuit outputs: none was added.\n"},
        {-3, "The circuit output count is below 0: no output was added.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Queued but not read: the edit ends with its message before it asks for a device.
        StartEdit("1\n");
        CircuitOutputCount = c.count;
        // Holds the full or negative count too, so equality means that neither the count nor an
        // output entry was touched.
        const CircuitTables before = TakeTables();
        EXPECT_EQ(RunEdit(AddCircuitOutput), 0);
        EXPECT_EQ(EditTranscript(), c.message);
        EXPECT_TRUE(TakeTables() == before);
    }
}

}  // namespace
