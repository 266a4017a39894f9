// SPDX-License-Identifier: MIT
// The shell: the boxed windows, the screen save protocol, the text mode
// each adapter gets, and ClearCircuit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "machine/machine.h"
#include "screen/menu_bar.h"
#include "screen/menu_routines.h"
#include "screen/screen_save.h"
#include "services/console.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

// The tests work at two levels: some prepare the machine and call the window, save and table
// routines directly, others run the whole program with no keys and inspect its exit code, events
// and final screen. Screen contents are read back as text rows or as character and attribute bytes
// in text memory. The circuit tables and the console are globals that keep their values between
// calls, so a test sets what it goes on to check. CountRows relies on each captured row ending in
// a newline.
int CountRows(const std::string& screen) {
    int rows = 0;
    for (char c : screen) rows += c == '\n';
    return rows;
}

TEST(Shell, OpenBoxWindowDrawsTheFrameAndTitleAndClearsItsInside) {
    PrepareMachine("");
    ConsoleSetTextMode(TextMode80x25Colour);
    // Eight full rows of # lie under and around the box, so a cell wrongly cleared or left
    // uncleared can be told apart.
    ConsoleWriteText(std::string(80 * 8, '#').c_str());
    SetColours(3, 1);
    SetShortText("Files");
    // The corners count from 1 and are inclusive: columns 64 to 72 make 9 characters, which start
    // at offset 63 of a row string.
    OpenBoxWindow(64, 1, 72, 7);
    EXPECT_EQ(Row(1).substr(63, 9), "\xDA Files \xBF");
    for (int y = 2; y <= 6; ++y) EXPECT_EQ(Row(y).substr(63, 9), "\xB3       \xB3") << "row " << y;
    EXPECT_EQ(Row(7).substr(63, 9), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(Row(2).substr(62, 1), "#");   // nothing outside the box is touched
    // Each cell is a character byte followed by its attribute. This is row 2, column 65, the first
    // cell inside the frame, and 0x13 is background 1 in the high half and ink 3 in the low half.
    EXPECT_EQ(ConsoleTextMemory()[(1 * 80 + 64) * 2 + 1], 0x13);   // inside cleared in cyan on blue
    // The inside is the current window: 7 columns, 5 rows, cursor top left.
    EXPECT_EQ(ConsoleCursorX(), 1);
    EXPECT_EQ(ConsoleCursorY(), 1);
    // The eighth character has no room in the 7-column window and wraps to its second row.
    ConsoleWriteText("1234567X");
    EXPECT_EQ(Row(2).substr(64, 7), "1234567");
    EXPECT_EQ(Row(3).substr(64, 1), "X");
}

TEST(Shell, ShortTextKeepsEightCharacters) {
    SetShortText("Circuit");
    EXPECT_STREQ(ShortText, "Circuit");
    SetShortText("ABCDEFGHIJ");
    EXPECT_STREQ(ShortText, "ABCDEFGH");
}

TEST(Shell, SaveAndRestoreBringBackLines1To21AndHalfOf22AndTheCursor) {
    PrepareMachine("");
    ResetProgramState();
    TextScreenMode = 3;
    ConsoleSetTextMode(3);
    // Only 24 of the 25 rows are filled, so the last character does not make the screen scroll.
    for (int i = 0; i < 24 * 80; ++i) ConsoleWriteChar(static_cast<uint8_t>('A' + i % 26));
    SetMainWindow();
    ConsoleGotoXY(17, 9);
    uint8_t before[4000];
    std::memcpy(before, ConsoleTextMemory(), sizeof before);
    SaveTextScreen();
    SetColours(7, 4);
    ConsoleSetWindow(1, 1, 80, 25);
    ConsoleClearWindow();
    RestoreTextScreen();
    EXPECT_EQ(std::memcmp(before, ConsoleTextMemory(), ScreenSaveBytes), 0);
    EXPECT_NE(std::memcmp(before, ConsoleTextMemory(), sizeof before), 0);   // the rest is not covered
    EXPECT_EQ(Row(22).substr(40), std::string(40, ' '));
    EXPECT_EQ(ConsoleCursorX(), 17);
    EXPECT_EQ(ConsoleCursorY(), 9);
    ConsoleWriteChar('z');
    // Window row 9 is screen row 10 because the main window starts below the menu bar. Without the
    // colours put back, the z would have attribute 0x47 from the SetColours call above.
    EXPECT_EQ(ConsoleTextMemory()[(9 * 80 + 16) * 2 + 1], 0x07);   // light grey on black again
}

TEST(Shell, EachAdapterGetsItsTextMode) {
    struct Case {
        const char* adapter;
        const char* mode_event;
        int rows;
    } cases[] = {
        {"vga", "mode text 259", 50},  {"ega", "mode text 259", 43},   {"ega64", "mode text 3", 25},
        {"cga", "mode text 3", 25},    {"herc", "mode text 7", 25},    {"egamono", "mode text 7", 25},
        {"ibm8514", "mode text 3", 25}, {"pc3270", "mode text 7", 25}, {"att400", "mode text 3", 25},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram("", c.adapter);
        EXPECT_EQ(run.exit_code, 124) << c.adapter;
        // The comparison takes in the newline, so a longer mode number with the same first digits
        // cannot pass.
        EXPECT_EQ(run.events.substr(0, std::strlen(c.mode_event) + 1), std::string(c.mode_event) + "\n") << c.adapter;
        EXPECT_EQ(CountRows(run.screen), c.rows) << c.adapter;
        EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')), MenuBarText) << c.adapter;
    }
}

TEST(Shell, NoAdapterEndsAtOnceWithItsMessage) {
    // The exit code is 0 and not the 124 of a run that uses up its keys, since the program ends
    // before it asks for one.
    const ProgramRun run = RunProgram("", "none");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.transcript, "No graphics card detected! \n");
    EXPECT_EQ(run.events.find("mode graphics"), std::string::npos);
}

TEST(Shell, ClearCircuitEmptiesTheTablesAndOnlyTheMainWindow) {
    // The run is needed for what it leaves behind: the menu bar on row 1 and the main window below
    // it.
    const ProgramRun run = RunProgram("");
    (void)run;
    DeviceCount = 5;
    Devices[3].Kind = KindXor;
    // Device 100 and pin 8 are the last entry of the table, so a clear that stops short is
    // noticed.
    OutputValues[100][8] = 1;
    CircuitOutputs[50].Device = 9;
    Positions[7].X = 120;
    ConsoleWriteText("some text");
    ClearCircuit();
    EXPECT_EQ(DeviceCount, 0);
    EXPECT_EQ(Devices[3].Kind, 0);
    EXPECT_EQ(OutputValues[100][8], 0);
    EXPECT_EQ(CircuitOutputs[50].Device, 0);
    EXPECT_EQ(Positions[7].X, 0);
    EXPECT_EQ(CommandKey, ' ');
    EXPECT_EQ(Row(1).substr(0, 3), "New");
    EXPECT_EQ(Row(2), std::string(80, ' '));
}

TEST(Shell, BoundedViewsKeepStoredNumbersInsideTheTables) {
    // The stored count may be out of range in either direction, and DevicesInUse brings it to the
    // nearest limit: 300 gives MaxDevices and -4 gives 0.
    DeviceCount = 300;
    EXPECT_EQ(DevicesInUse(), MaxDevices);
    DeviceCount = -4;
    EXPECT_EQ(DevicesInUse(), 0);
    Devices[1].NumInputs = 200;
    EXPECT_EQ(InputPinsOf(1), MaxPins);
    // Devices and pins count from 1, so 0 is as much outside the tables as 101, and both read as 0
    // instead of being moved to a neighbouring entry.
    EXPECT_EQ(InputPinsOf(0), 0);
    EXPECT_EQ(InputPinsOf(101), 0);
    OutputValues[4][2] = 1;
    EXPECT_EQ(OutputValueAt(4, 2), 1);
    EXPECT_EQ(OutputValueAt(4, 9), 0);
    EXPECT_EQ(OutputValueAt(0, 1), 0);
    EXPECT_EQ(OutputValueAt(101, 1), 0);
}

}  // namespace
