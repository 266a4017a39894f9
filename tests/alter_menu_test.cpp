// SPDX-License-Identifier: MIT
// The Alter menu: its cascading boxes, the keys that choose, the screen it
// gives back, and the dispatch to one edit. The edits themselves are in
// circuit_edits_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "construction/alter_menu.h"
#include "headless/headless.h"
#include "machine/machine.h"
#include "screen/menu_routines.h"
#include "services/console.h"
#include "shell/main_program.h"
#include "tests/alter_test_support.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

struct Box {
    int x1, y1, x2, y2;
    const char* title;
    uint8_t attribute;
    std::vector<std::string> items;
};

// The whole of one box: frame, title on the top edge, an empty first line,
// the items one to a line, blanks below, every cell in the box's colours.
void ExpectBox(const Box& box) {
    const int width = box.x2 - box.x1 + 1;
    const std::string title = std::string(" ") + box.title + " ";
    std::string top = "\xDA" + title;
    top += std::string(width - 1 - top.size(), '\xC4') + "\xBF";
    EXPECT_EQ(Cells(box.x1, box.x2, box.y1), top) << box.title;
    for (int y = box.y1 + 1; y < box.y2; ++y) {
        const size_t line = static_cast<size_t>(y - box.y1 - 2);   // item index; the first line is empty
        std::string inside = y > box.y1 + 1 && line < box.items.size() ? box.items[line] : "";
        inside += std::string(width - 2 - inside.size(), ' ');
        EXPECT_EQ(Cells(box.x1, box.x2, y), "\xB3" + inside + "\xB3") << box.title << " row " << y;
    }
    EXPECT_EQ(Cells(box.x1, box.x2, box.y2), std::string("\xC0").append(width - 2, '\xC4').append("\xD9")) << box.title;
    for (int y = box.y1; y <= box.y2; ++y)
        for (int x = box.x1; x <= box.x2; ++x)
            ASSERT_EQ(AttributeAt(x, y), box.attribute) << box.title << " at " << x << "," << y;
}

const Box AlterBox = {14, 1, 31, 7, "Alter", 0x13, {" Gate", " Circuit", " Quit "}};
const Box GateBox = {15, 7, 34, 14, "Gate", 0x47, {" Type", " Inputs", " Add", " Move"}};
const Box CircuitBox = {15, 7, 34, 12, "Circuit", 0x47, {" Inputs", " Outputs"}};
const Box GateInputsBox = {16, 14, 35, 20, "Gate", 0x57, {" Add", " Delete", " Change"}};
const Box CircuitPinsBox = {16, 12, 35, 18, "Circuit", 0x57, {" Add", " Delete", " Change"}};

TEST(AlterMenu, EachLevelOpensItsBoxWhereItBelongs) {
    // The script runs out while the last box waits for its key, so the
    // screen still shows the boxes.
    const struct {
        const char* keys;
        const Box* last;
    } cases[] = {{"", &AlterBox},       {"g", &GateBox},       {"c", &CircuitBox},
                 {"gi", &GateInputsBox}, {"co", &CircuitPinsBox}, {"ci", &CircuitPinsBox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartMainWindow(c.keys);
        EXPECT_EQ(RunEdit(AlterCircuit), 124);
        ExpectBox(*c.last);
    }
}

TEST(AlterMenu, BoxesCascadeOverEachOther) {
    StartMainWindow("gi");
    RunEdit(AlterCircuit);
    const std::string screen = HeadlessScreenText();
    EXPECT_EQ(screen.substr(0, screen.find("\n\n")),
              "New   Inputs ┌ Alter ─────────┐   Clock   Gates   Show   Truth    File   Quit\n"
              "             │                │\n"
              "             │ Gate           │\n"
              "             │ Circuit        │\n"
              "             │ Quit           │\n"
              "             │                │\n"
              "             └┌ Gate ────────────┐\n"
              "              │                  │\n"
              "              │ Type             │\n"
              "              │ Inputs           │\n"
              "              │ Add              │\n"
              "              │ Move             │\n"
              "              │                  │\n"
              "              └┌ Gate ────────────┐\n"
              "               │                  │\n"
              "               │ Add              │\n"
              "               │ Delete           │\n"
              "               │ Change           │\n"
              "               │                  │\n"
              "               └──────────────────┘");
}

// Fills the main window with text in two colour pairs and leaves the
// cursor inside the part the boxes cover.
void FillMainWindow() {
    for (int line = 0; line < 20; ++line) {
        SetColours(line % 2 ? 14 : 7, line % 3 ? 0 : 2);
        for (int i = 0; i < 79; ++i) ConsoleWriteChar(static_cast<uint8_t>('a' + (line + i) % 26));
        ConsoleWriteLineEnd();
    }
    SetColours(7, 0);
    ConsoleGotoXY(23, 9);
}

TEST(AlterMenu, PathsWithoutAnEditGiveBackTheScreenAndCursorAndChangeNothing) {
    const struct {
        const char* adapter;
        int mode;
    } modes[] = {{"vga", TextModeFont8x8}, {"cga", TextMode80x25Colour}, {"herc", TextMode80x25Mono}};
    const char* paths[] = {"q", "Q", "gid", "cid", "cic", "coc"};
    for (const auto& m : modes) {
        for (const char* path : paths) {
            SCOPED_TRACE(std::string(m.adapter) + " " + path);
            StartMainWindow(path, m.adapter, m.mode);
            SetUpTwoDevices();
            FillMainWindow();
            const int bytes = Machine.text_rows * 160;
            const std::vector<uint8_t> before(ConsoleTextMemory(), ConsoleTextMemory() + bytes);
            const CircuitTables tables = TakeTables();
            CommandKey = 'A';
            EXPECT_EQ(RunEdit(AlterCircuit), 0);
            EXPECT_EQ(std::memcmp(before.data(), ConsoleTextMemory(), bytes), 0);
            EXPECT_EQ(ConsoleCursorX(), 23);
            EXPECT_EQ(ConsoleCursorY(), 9);
            EXPECT_TRUE(TakeTables() == tables);
            EXPECT_EQ(CommandKey, 'A');
            // The main window is current again, in light grey on black.
            ConsoleWriteChar('#');
            EXPECT_EQ(Cells(23, 23, 10), "#");
            EXPECT_EQ(AttributeAt(23, 10), 0x07);
        }
    }
}

TEST(AlterMenu, OtherKeysAreDroppedAndScanCodesCountAsTypedCharacters) {
    const struct {
        const char* keys;
        const char* choice;   // MenuChoice[1..5]
        const Box* last;
    } cases[] = {
        // Letters not offered, digits, Esc, Enter, F1 (scan 59 ';'), Up (72 'H').
        {"xz1{Esc}\n{F1}{Up}G", "G    ", &GateBox},
        {"cx{Left}I", "CI   ", &CircuitPinsBox},
        // Home is 0 then 71, which is 'G'; PgUp is 0 then 73, 'I'.
        {"{Home}", "G    ", &GateBox},
        {"g{PgUp}", "GI   ", &GateInputsBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartMainWindow(c.keys);
        EXPECT_EQ(RunEdit(AlterCircuit), 124);
        EXPECT_EQ(std::string(MenuChoice + 1, 5), c.choice);
        ExpectBox(*c.last);
    }
    // PgDn is 0 then 81, 'Q': the menu closes.
    StartMainWindow("{PgDn}");
    EXPECT_EQ(RunEdit(AlterCircuit), 0);
    EXPECT_EQ(std::string(MenuChoice + 1, 5), "Q    ");
}

TEST(AlterMenu, EachPathRunsItsOneEditInTheMainWindow) {
    // The script ends at the edit's first question (or the edit ends).
    const struct {
        const char* keys;
        const char* choice;
        int code;
        const char* edit_text;   // what the edit writes
    } cases[] = {
        {"gt", "GT   ", 124, "Enter device number. \n"},
        {"GIA", "GIA  ", 124, "Enter the device number: \n"},
        {"gic", "GIC  ", 124, "Enter device number whose input will be changed. \n"},
        {"ga", "GA   ", 124,
         "For device 3\nTypes: 1-AND, 2-OR, 3-NAND, 4-NOR, 5-XOR, 6-INVERTER \nEnter the type of gate: \n"},
        {"gM", "GM   ", 124, "Enter device number to be moved. \n"},
        {"cia", "CIA  ", 0, "There were 2 circuit inputs.\nThere are now 3 circuit inputs.\n"},
        {"coa", "COA  ", 124, "There were 1 circuit outputs.\nFor output 2\nEnter device number: \n"},
        {"cod", "COD  ", 0, "Circuit Outputs \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        StartMainWindow(c.keys);
        SetUpTwoDevices();
        ConsoleGotoXY(1, 5);
        const size_t start = HeadlessTranscript().size();
        EXPECT_EQ(RunEdit(AlterCircuit), c.code);
        EXPECT_EQ(std::string(MenuChoice + 1, 5), c.choice);
        const std::string written = HeadlessTranscript().substr(start);
        ASSERT_GE(written.size(), std::strlen(c.edit_text));
        EXPECT_EQ(written.substr(written.size() - std::strlen(c.edit_text)), c.edit_text);
        // The edit's first line stands where the cursor was (screen row 6),
        // in light grey on black.
        const std::string first_line = std::string(c.edit_text).substr(0, std::string(c.edit_text).find('\n'));
        EXPECT_EQ(Cells(1, static_cast<int>(first_line.size()), 6), first_line);
        EXPECT_EQ(AttributeAt(1, 6), 0x07);
    }
}

}  // namespace
