// SPDX-License-Identifier: MIT
// The text console: windows, wrapping, scrolling, colours, number output
// and the line input, checked in the text video memory and the transcript.
#include <gtest/gtest.h>

#include <string>

#include "headless/headless.h"
#include "machine/machine.h"
#include "services/console.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

// Each test first calls Start, which hands the key script and adapter to PrepareMachine before
// setting the 80x25 colour mode, so input is waiting when a read begins. The tests then write or
// read through the console and compare what is left in text memory, the cursor or the transcript.
// A test may call Start again for each of its cases.
class ConsoleTest : public ::testing::Test {
protected:
    void Start(const std::string& keys = "", const std::string& adapter = "vga") {
        PrepareMachine(keys, adapter);
        ConsoleSetTextMode(TextMode80x25Colour);
    }
};

TEST_F(ConsoleTest, TextModesGiveTheirRowsAndBuffers) {
    // The same mode 259 gives 50 rows on vga but 43 on ega, so the row count depends on adapter
    // and mode together.
    struct Case {
        const char* adapter;
        int mode;
        int rows;
    } cases[] = {{"vga", 259, 50}, {"ega", 259, 43}, {"vga", 3, 25}, {"herc", 7, 25}};
    for (const auto& c : cases) {
        Start("", c.adapter);
        ConsoleSetTextMode(c.mode);
        EXPECT_EQ(ConsoleScreenRows(), c.rows) << c.adapter << " mode " << c.mode;
        EXPECT_EQ(ConsoleTextMemory(), c.mode == 7 ? Machine.mono_text : Machine.colour_text);
    }
}

TEST_F(ConsoleTest, OutputWrapsAtTheWindowEdgeAndScrollsAtItsBottom) {
    Start();
    // Window corners are 1-based and inclusive, while substr counts from 0: screen column 11 is
    // index 10.
    ConsoleSetWindow(11, 3, 15, 4);   // 5 columns, 2 rows
    ConsoleWriteText("abcdefg");
    EXPECT_EQ(Row(3).substr(10, 5), "abcde");
    EXPECT_EQ(Row(4).substr(10, 5), "fg   ");
    ConsoleWriteLineEnd();   // on the bottom row: the window scrolls
    ConsoleWriteText("h");
    EXPECT_EQ(Row(3).substr(10, 5), "fg   ");
    EXPECT_EQ(Row(4).substr(10, 5), "h    ");
    EXPECT_EQ(Row(2).substr(10, 5), "     ");   // outside the window nothing moved
    // The cursor is relative to the window: after the h at screen column 11, row 4, it stands at
    // 2, 2.
    EXPECT_EQ(ConsoleCursorX(), 2);
    EXPECT_EQ(ConsoleCursorY(), 2);
}

TEST_F(ConsoleTest, NumbersAndBooleansAreRightAlignedInAMinimumWidth) {
    Start();
    ConsoleWriteNumber(7, 3);
    ConsoleWriteNumber(-12);
    ConsoleWriteNumber(1000, 2);
    ConsoleWriteBool(true);
    ConsoleWriteBool(false, 6);
    // The width pads but never cuts: 1000 in width 2 keeps its four digits. The 19 characters
    // compared stop before the E of the padded FALSE.
    EXPECT_EQ(Row(1).substr(0, 19), "  7-121000TRUE FALS");
}

TEST_F(ConsoleTest, ColoursSetTheAttributeOfLaterOutput) {
    Start();
    ConsoleSetTextColour(3);
    ConsoleSetBackground(1);
    ConsoleWriteChar('x');
    ConsoleSetTextColour(7);
    ConsoleSetBackground(0);
    ConsoleWriteChar('y');
    // Background 1 fills the high four bits and text colour 3 the low ones; the later colour
    // change leaves this cell alone.
    EXPECT_EQ(AttributeAt(1, 1), 0x13);
    EXPECT_EQ(AttributeAt(2, 1), 0x07);
}

TEST_F(ConsoleTest, LineInputEditsWithBackspaceAndEscAndEchoesTheFinishedLine) {
    // Backspace turns ab into a, c makes ac, Esc drops the whole line, and xyz less its z plus w
    // gives xyw.
    Start("ab{Backspace}c{Esc}xyz{Backspace}w\n");
    char line[LineInputMax + 1];
    ConsoleReadLine(line);
    EXPECT_STREQ(line, "xyw");
    EXPECT_EQ(Row(1).substr(0, 5), "xyw  ");
    EXPECT_EQ(ConsoleCursorY(), 2);
    EXPECT_EQ(ConsoleCursorX(), 1);
    EXPECT_EQ(HeadlessTranscript(), "xyw\n");
}

TEST_F(ConsoleTest, LineInputLeavesOutControlCodesAndDel) {
    // The literals are split because a hex escape would otherwise take the following b or c as
    // another digit. DEL does not erase: the a before it stays.
    Start("a\x7f" "b\x01\x1f" "c\x7f\n");
    char line[LineInputMax + 1];
    ConsoleReadLine(line);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(HeadlessTranscript(), "abc\n");
}

TEST_F(ConsoleTest, LineInputTakesAtMost126Characters) {
    // The last four digits are dropped, yet the line feed after them still ends the input.
    Start(std::string(130, '7') + "\n");
    char line[LineInputMax + 1];
    ConsoleReadLine(line);
    EXPECT_EQ(std::string(line), std::string(126, '7'));
}

TEST_F(ConsoleTest, WholeNumberReadSkipsEmptyLinesAndRefusesWhatIsNoNumber) {
    // A blank may end the number, as after -7, but 12x refuses its whole line and the next one is
    // read. 40000 is refused as above 32767, while -32768 just fits. $1F is hexadecimal: 16 + 15 =
    // 31.
    struct Case {
        const char* keys;
        int16_t value;
    } cases[] = {
        {"42\n", 42},          {"  -7 and more\n", -7}, {"\n\n  \n5\n", 5},   {"$1F\n", 31},
        {"12x\n3\n", 3},       {"40000\n-32768\n", -32768}, {"+9\n", 9},   {"abc\n$\n8\n", 8},
    };
    for (const auto& c : cases) {
        Start(c.keys);
        EXPECT_EQ(ConsoleReadNumber(), c.value) << c.keys;
    }
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenTheirScanCode) {
    Start("{F1}a");
    // Asking whether a key waits does not consume it: the 0 of F1 is still there for the next
    // read.
    EXPECT_TRUE(ConsoleKeyPressed());
    EXPECT_EQ(ConsoleReadKey(), 0);
    EXPECT_EQ(ConsoleReadKey(), 59);
    EXPECT_EQ(ConsoleUpCase(ConsoleReadKey()), 'A');
}

}  // namespace
