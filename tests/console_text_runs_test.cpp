// SPDX-License-Identifier: MIT
// Long texts in one piece: ConsoleWriteText puts runs of text and many
// lines at once (scrolling in a ring of rows), and must leave the same
// screen, cursor and transcript as the same codes written one at a time;
// so must ConsoleWriteLines, given the same lines ended by line feeds alone.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "machine/machine.h"
#include "services/console.h"
#include "tests/support/program_run.h"

namespace {

struct Written {
    std::vector<uint8_t> screen;
    int x, y;
    std::string transcript;
};

struct Case {
    int mode;
    int x1, y1, x2, y2;   // the window
    int col, row;         // the cursor in it
    std::string text;
};

enum class Way { Whole, OneCodeAtATime, Lines };

// The text with every CR LF a line feed alone.
std::string AsLines(const std::string& text) {
    std::string lines;
    for (size_t n = 0; n < text.size(); ++n)
        if (!(text[n] == '\r' && n + 1 < text.size() && text[n + 1] == '\n')) lines += text[n];
    return lines;
}

Written WriteCase(const Case& c, Way way) {
    const bool one_code_at_a_time = way == Way::OneCodeAtATime;
    PrepareMachine("");
    ConsoleSetTextMode(c.mode);
    for (int n = 0; n < 2000; ++n) ConsoleWriteChar(static_cast<uint8_t>('a' + n % 26));   // something to scroll
    ConsoleSetWindow(c.x1, c.y1, c.x2, c.y2);
    ConsoleSetTextColour(3);
    ConsoleSetBackground(1);
    ConsoleGotoXY(c.col, c.row);
    // Twice, so that the second text meets the first still held back.
    for (int twice = 0; twice < 2; ++twice) {
        if (one_code_at_a_time) {
            for (const char code : c.text) ConsoleWriteChar(static_cast<uint8_t>(code));
        } else if (way == Way::Lines) {
            const std::string lines = AsLines(c.text);
            ConsoleWriteLines(lines.data(), lines.size());
        } else {
            ConsoleWriteText(c.text.c_str());
        }
    }
    const int x = ConsoleCursorX(), y = ConsoleCursorY();   // before anything reads the screen
    // A move and a mark over what may still be held back.
    ConsoleGotoXY(1, 1);
    if (one_code_at_a_time) ConsoleWriteChar('#');
    else ConsoleWriteText("#");
    const uint8_t* memory = ConsoleTextMemory();
    return {std::vector<uint8_t>(memory, memory + TextColumns * ConsoleScreenRows() * 2), x, y, HeadlessTranscript()};
}

// Each case written both ways leaves the same screen, cursor and transcript.
void ExpectTheSameWritten(const std::vector<Case>& cases, Way one, Way other) {
    for (size_t n = 0; n < cases.size(); ++n) {
        const Written a = WriteCase(cases[n], one);
        const Written b = WriteCase(cases[n], other);
        ASSERT_EQ(a.screen, b.screen) << "case " << n;
        ASSERT_EQ(a.x, b.x) << "case " << n;
        ASSERT_EQ(a.y, b.y) << "case " << n;
        ASSERT_EQ(a.transcript, b.transcript) << "case " << n;
    }
}

std::string RandomText(std::mt19937& random) {
    static const char pieces[][12] = {"Inputs: ", "0110", "\r\n", "\r\n", "\n", "\r", "\b", "\a", "x", "\xC4\xB3"};
    std::string text;
    const int count = static_cast<int>(random() % 400);
    for (int n = 0; n < count; ++n) {
        if (random() % 20 == 0) text += std::string(80 + random() % 90, 'w');   // over a whole row
        else text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    }
    return text;
}

TEST(ConsoleTextRuns, ManyLinesAtOnceLeaveWhatOneCodeAtATimeLeaves) {
    std::mt19937 random(7);
    std::vector<Case> cases = {
        {TextMode80x25Colour, 1, 2, 80, 25, 1, 24, "Inputs: 01 Outputs: 1\r\nInputs: 10 Outputs: 0\r\n\r\n"},
        {TextMode80x25Colour, 1, 2, 80, 2, 1, 1, "one\r\ntwo\r\nthree\r\nfour\r\n"},                 // one row
        {TextModeFont8x8, 1, 1, 80, 50, 80, 50, std::string(500, '1') + "\r\n\r\n\r\n\r\n"},       // 50 rows
        {TextMode80x25Colour, 10, 5, 30, 9, 21, 5, "\r\n\r\n\r\n\r\n" + std::string(100, 'z')},   // narrow
        {TextMode80x25Colour, 1, 2, 80, 6, 1, 1, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},   // starts high in the window
        {TextMode80x25Colour, 1, 2, 80, 6, 3, 5, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},   // starts on the bottom row
        {TextMode80x25Colour, 1, 2, 80, 6, 1, 4, "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},   // one row above it
    };
    for (int n = 0; n < 150; ++n) {
        const int x1 = 1 + static_cast<int>(random() % 80), y1 = 1 + static_cast<int>(random() % 25);
        const int x2 = x1 + static_cast<int>(random() % (81 - x1)), y2 = y1 + static_cast<int>(random() % (26 - y1));
        const bool full_width = random() % 2 == 0;
        Case c{TextMode80x25Colour, full_width ? 1 : x1, y1, full_width ? 80 : x2, y2, 1, 1, RandomText(random)};
        c.col = 1 + static_cast<int>(random() % (c.x2 - c.x1 + 1));
        c.row = 1 + static_cast<int>(random() % (c.y2 - c.y1 + 1));
        cases.push_back(c);
    }
    ExpectTheSameWritten(cases, Way::Whole, Way::OneCodeAtATime);
}

// Lines as a table writes them: codes other than CR and LF, each line
// ended by CR LF (the last one now and then left open), a few or hundreds.
std::string RandomLines(std::mt19937& random) {
    static const char pieces[][12] = {"Inputs: ", "0110", " Outputs: ", "1", "\b", "\a", "x", "\xC4\xB3"};
    std::string text;
    const int lines = random() % 3 == 0 ? static_cast<int>(random() % 6) : static_cast<int>(random() % 300);
    for (int line = 0; line < lines; ++line) {
        const int count = static_cast<int>(random() % 8);
        for (int n = 0; n < count; ++n) {
            if (random() % 30 == 0) text += std::string(80 + random() % 90, 'w');   // over a whole row
            else text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        text += "\r\n";
    }
    if (random() % 4 == 0) text += "open";
    return text;
}

TEST(ConsoleTextRuns, LinesEndedByLineFeedsLeaveWhatTheSameLinesEndedByCrLfLeave) {
    std::mt19937 random(11);
    std::vector<Case> cases = {
        {TextMode80x25Colour, 1, 2, 80, 25, 1, 25, "Inputs: 01 Outputs: 1\r\nInputs: 10 Outputs: 0\r\n"},
        {TextModeFont8x8, 1, 1, 80, 50, 1, 50, ""},
    };
    for (int n = 0; n < 60; ++n) cases[1].text += "Inputs: " + std::to_string(n) + " Outputs: 1\r\n";
    for (int n = 0; n < 150; ++n) {
        const int y1 = 1 + static_cast<int>(random() % 25), y2 = y1 + static_cast<int>(random() % (26 - y1));
        const int x1 = random() % 2 == 0 ? 1 : 1 + static_cast<int>(random() % 40);
        Case c{TextMode80x25Colour, x1, y1, 80, y2, 1, 1, RandomLines(random)};
        c.row = random() % 2 == 0 ? c.y2 - c.y1 + 1 : 1 + static_cast<int>(random() % (c.y2 - c.y1 + 1));   // often the bottom row
        cases.push_back(c);
    }
    ExpectTheSameWritten(cases, Way::Whole, Way::Lines);
}

}  // namespace
