// SPDX-License-Identifier: MIT
// Outside text in messages: names, values and the environment are shown
// with whatever a terminal would act on written out, so that a hostile file
// name or TERM cannot set the terminal's title or clear its screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "machine/outside_text.h"
#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

TEST(OutsideText, ControlsAndInvalidUtf8AreWrittenOutAndValidTextPasses) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"ADDER.KVN", "ADDER.KVN"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.KVN", "\xE6\x97\xA5\xE6\x9C\xAC.KVN"},   // 日本.KVN
        {"a\x1B]2;PWNED\x07\x1B[2J.KVN", "a\\e]2;PWNED\\a\\e[2J.KVN"},
        {"line\nfeed\ttab\rreturn", "line\\nfeed\\ttab\\rreturn"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"del\x7F", "del\\x7f"},
        {"caf\xE9.KVN", "caf\\xe9.KVN"},                  // Latin-1, no UTF-8
        {"\x9B" "2J", "\\x9b2J"},                           // the 8-bit CSI byte alone
        {"\xC2\x9B" "2J", "\\u009b2J"},                    // the C1 CSI as UTF-8
        {"\xC2\xA0", "\xC2\xA0"},                           // no-break space: printable
        {"\xC0\x80", "\\xc0\\x80"},                         // overlong
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},       // past U+10FFFF
        {"cut\xE6\x97", "cut\\xe6\\x97"},                   // a sequence cut short
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteOutsideText(c.text), c.shown) << c.shown;
}

// Standard error of korvane run with args (a shell word list), and its status.
int Said(const std::string& args, std::string* said) {
    return RunCommand(Korvane + " " + args + " 2>&1 >/dev/null", said);
}

TEST(OutsideText, MessagesOfTheCommandLineShowNoEscapeSequence) {
    TempDir dir;
    const std::string hostile = "a\x1B]2;PWNED\x07\x1B[2J.KVN", shown = "a\\e]2;PWNED\\a\\e[2J.KVN";
    std::filesystem::create_directory(dir.File(hostile));
    const struct {
        std::string args, said;
    } cases[] = {
        {"'" + dir.File("no" + hostile) + "'", "korvane: " + dir.File("no" + shown) + ": no such file\n"},
        {"'" + dir.File(hostile) + "'", "korvane: " + dir.File(shown) + ": not a regular file\n"},
        {"'--" + hostile + "'", "korvane: unknown option '--" + shown + "'\nTry 'korvane --help'.\n"},
        {"--display '" + hostile + "'",
         "korvane: unknown value '" + shown + "' for --display (auto, window, terminal or headless)\nTry 'korvane --help'.\n"},
        {"--display headless --keys '" + dir.File("no" + hostile) + "'",
         "korvane: cannot read key script " + dir.File("no" + shown) + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::string said;
        EXPECT_EQ(Said(c.args, &said), 2) << c.said;
        EXPECT_EQ(said, c.said);
    }
}

TEST(OutsideText, AHostileTermIsShownNotObeyed) {
    std::string out;
    if (RunCommand("command -v script", &out) != 0) GTEST_SKIP() << "script (util-linux) gives the terminal; it is not installed";
    // script gives Korvane a terminal; TERM names no terminal type. (ncurses
    // keeps a block of a failed start to the end: no leak of Korvane's.)
    EXPECT_EQ(RunCommand("ASAN_OPTIONS=detect_leaks=0 TERM=\"$(printf '\\033]2;PWNED2\\007')\" script -qec '" + Korvane +
                             " --display terminal' /dev/null",
                         &out),
              2);
    EXPECT_EQ(out, "korvane: the terminal type TERM=\\e]2;PWNED2\\a is unknown\r\n");
}

}  // namespace
