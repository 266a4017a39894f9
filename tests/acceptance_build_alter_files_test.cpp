// SPDX-License-Identifier: MIT
// Faults found by trying New, Alter and File as a new user would, each
// shown the way the user met it: the whole program run with a key script.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"

namespace {

// Columns 50 to 78 of a screen line: the frame and inside of the File
// menu's name entry window.
std::string NameEntryCells(const std::string& screen, int line) {
    const std::string text = LineOf(screen, line) + std::string(80, ' ');
    // The frame characters are three bytes of UTF-8 each; the inside is ASCII.
    const size_t left = text.find("\u2502", 40);
    return left == std::string::npos ? "" : text.substr(left, 3 + 27 + 3);
}

const std::string Frame = "\u2502";

// The name entry's typing wraps onto the window's next row after ten
// characters. Backspace and Esc must take back the echo across that wrap,
// so that the window shows the name that Enter will take.
TEST(AcceptanceLineEcho, BackspaceAndEscTakeTheEchoBackAcrossTheWrap) {
    struct Case {
        const char* typing;
        const char* row10;   // the prompt's row, inside the frame
    } cases[] = {
        {"abcdefghijk{Backspace}{Backspace}{Backspace}x", "Enter file name: abcdefghx "},
        {"abcdefghijk{Esc}y", "Enter file name: y         "},
        {"abcdefghijklmn{Backspace}{Backspace}{Backspace}{Backspace}{Backspace}", "Enter file name: abcdefghi "},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(std::string("fs") + c.typing);
        ASSERT_EQ(run.exit_code, 124) << c.typing;
        EXPECT_EQ(NameEntryCells(run.screen, 10), Frame + c.row10 + Frame) << c.typing;
        EXPECT_EQ(NameEntryCells(run.screen, 11), Frame + std::string(27, ' ') + Frame) << c.typing;
    }
}

}  // namespace
