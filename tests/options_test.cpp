// SPDX-License-Identifier: MIT
// The command line as a user types it: every wrong option or value with
// its exact message and status, --version, -h, the circuit FILE, and the
// options that mean headless.
#include <gtest/gtest.h>

#include <string>

#include "korvane_version.h"
#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";
const std::string Hint = "Try 'korvane --help'.\n";

struct RefusedCase {
    const char* args;
    const char* message;   // the line before the hint; the hint follows unless it is a file error
    bool hint;
};

// Every case ends with status 2 before anything starts.
const RefusedCase RefusedCases[] = {
    {"--dispaly headless", "korvane: unknown option '--dispaly' (did you mean '--display'?)", true},
    {"--kyes k", "korvane: unknown option '--kyes' (did you mean '--keys'?)", true},
    {"-display auto", "korvane: unknown option '-display' (did you mean '--display'?)", true},
    {"--bogus", "korvane: unknown option '--bogus'", true},
    {"-x", "korvane: unknown option '-x'", true},
    {"--display windw", "korvane: unknown value 'windw' for --display (did you mean 'window'?)", true},
    {"--display=tv", "korvane: unknown value 'tv' for --display (auto, window, terminal or headless)", true},
    {"--adapter vgaa", "korvane: unknown value 'vgaa' for --adapter (did you mean 'vga'?)", true},
    {"--adapter pdp11",
     "korvane: unknown value 'pdp11' for --adapter (cga, mcga, ega, ega64, egamono, ibm8514, herc, att400, vga, "
     "pc3270 or none)",
     true},
    {"--scale integr", "korvane: unknown value 'integr' for --scale (did you mean 'integer'?)", true},
    {"--scale 2", "korvane: unknown value '2' for --scale (fit or integer)", true},
    {"--picture sixle", "korvane: unknown value 'sixle' for --picture (did you mean 'sixel'?)", true},
    {"--adapter hercules", "korvane: unknown value 'hercules' for --adapter (did you mean 'herc'?)", true},
    {"--display term", "korvane: unknown value 'term' for --display (did you mean 'terminal'?)", true},
    {"--adapter eg", "korvane: unknown value 'eg' for --adapter (did you mean 'ega'?)", true},
    {"--s x", "korvane: option '--s' is ambiguous (--screen, --screenshot or --scale)", true},
    {"--display headless --record r.keys", "korvane: --record is for the window and the terminal, not the headless display",
     true},
    {"--keys k --record r.keys", "korvane: --record is for the window and the terminal, not the headless display",
     true},
    {"--keys", "korvane: option --keys needs a value (FILE)", true},
    {"--help=yes", "korvane: option --help takes no value", true},
    {"--keys k --display window", "korvane: --keys is for the headless display, not --display window", true},
    {"--display terminal --screenshot s.png", "korvane: --screenshot is for the headless display, not --display terminal",
     true},
    {"--transcript - --display=window", "korvane: --transcript is for the headless display, not --display window", true},
    {"one.KVN two.KVN", "korvane: one circuit file only: 'one.KVN', then 'two.KVN'", true},
    {"MISSING.KVN", "korvane: MISSING.KVN: no such file", false},
    {"--display headless -- --missing", "korvane: --missing: no such file", false},
    {".", "korvane: .: not a regular file", false},
};

TEST(Options, EveryWrongOptionOrValueSaysWhatInOneLineAndExitsWith2) {
    TempDir dir;
    for (const auto& c : RefusedCases) {
        std::string err;
        const int status = RunCommand("cd " + dir.path() + " && " + Korvane + " " + c.args + " 2>&1 >/dev/null", &err);
        EXPECT_EQ(status, 2) << c.args;
        EXPECT_EQ(err, std::string(c.message) + "\n" + (c.hint ? Hint : "")) << c.args;
    }
    std::string left;
    RunCommand("ls -A " + dir.path(), &left);
    EXPECT_EQ(left, "");
}

TEST(Options, VersionAndHelpPrintOneTextAndSucceed) {
    std::string out;
    EXPECT_EQ(RunCommand(Korvane + " --version 2>&1", &out), 0);
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), std::string("korvane ") + KORVANE_VERSION + "\n");
    EXPECT_NE(out.find("\nCopyright (c) 2026 The Korvane developers\nLicense: MIT"), std::string::npos) << out;
    std::string help, short_help;
    EXPECT_EQ(RunCommand(Korvane + " --help", &help), 0);
    EXPECT_EQ(RunCommand(Korvane + " -h", &short_help), 0);
    EXPECT_EQ(help.substr(0, 32), "usage: korvane [options] [FILE]\n");
    EXPECT_EQ(short_help, help);
    for (const char* option : {"--scale HOW", "--picture HOW", "--version", "-h, --help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Help wins over a missing file: nothing is started, nothing is checked.
    EXPECT_EQ(RunCommand(Korvane + " --help MISSING.KVN", &out), 0);
}

// A long option may be shortened while only one option begins so.
TEST(Options, AnUnambiguousPrefixOfALongOptionIsThatOption) {
    std::string out;
    EXPECT_EQ(RunCommand("printf 'hqy' | " + Korvane + " --disp headless --tr - --pic=braille 2>&1", &out), 0);
    EXPECT_NE(out.find("No Help for this revision."), std::string::npos) << out;
}

// Under --display auto a record is never dropped: with no window and no
// terminal to start, Korvane says so instead of running headless.
TEST(Options, RecordWithNeitherWindowNorTerminalRefusesToStart) {
    TempDir dir;
    std::string err;
    const int status = RunCommand("cd " + dir.path() + " && printf 'qy' | env -u DISPLAY -u WAYLAND_DISPLAY " +
                                      Korvane + " --record r.keys 2>&1 >/dev/null",
                                  &err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.rfind("korvane: --record is for the window and the terminal, and neither started (", 0), 0u) << err;
    std::string left;
    RunCommand("ls -A " + dir.path(), &left);
    EXPECT_EQ(left, "");
}

TEST(Options, TheValuesOfScaleAndPictureAreTaken) {
    for (const char* args : {"--scale integer", "--scale=fit", "--picture braille", "--picture=kitty"}) {
        std::string out;
        EXPECT_EQ(RunCommand("printf 'qy' | " + Korvane + " --display headless " + args + " 2>&1", &out), 0) << args;
        EXPECT_EQ(out, "") << args;
    }
}

// With a window that would open (SDL's offscreen driver), --keys and an
// output still mean headless: the keys are read and the transcript written.
TEST(Options, KeysAndOutputsChooseHeadlessUnderDisplayAuto) {
    std::string piped;
    EXPECT_EQ(RunCommand("printf 'hqy' | SDL_VIDEODRIVER=offscreen timeout 20 " + Korvane + " --keys - --transcript -",
                         &piped),
              0);
    EXPECT_NE(piped.find("No Help for this revision."), std::string::npos) << piped;
}

TEST(Options, ACircuitFileOnTheCommandLineIsLoadedAfterTheTitle) {
    std::string out;
    EXPECT_EQ(RunCommand("cd " + Examples + " && printf 'gqy' | " + Korvane +
                             " --display headless --transcript - HALFADD.KVN",
                         &out),
              0);
    EXPECT_NE(out.find("Device Number  1 XOR"), std::string::npos) << out;
    EXPECT_NE(out.find("Device Number  2 AND"), std::string::npos) << out;
    EXPECT_EQ(out.find("Device Number  3"), std::string::npos) << out;
    EXPECT_EQ(out.find("File not found."), std::string::npos) << out;
}

TEST(Options, ACircuitFileIsFoundByAPathAndItsTruthTableRuns) {
    std::string out;
    EXPECT_EQ(RunCommand("printf 'tqy' | " + Korvane + " --keys - --transcript - " + Examples + "FULLADD.KVN", &out), 0);
    EXPECT_NE(out.find("Inputs: 000 Outputs: 00\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Inputs: 111 Outputs: 11\n"), std::string::npos) << out;
}

// A file that is not a circuit is refused as File, Load refuses it: the
// message with the 1000 Hz tone for 500 ms, and the circuit stays empty.
TEST(Options, ANonCircuitFileIsRefusedAsLoadRefusesIt) {
    TempDir dir;
    WriteFile(dir.File("NOTES.KVN"), "these are notes\n");
    std::string out;
    EXPECT_EQ(RunCommand("printf 'gqy' | " + Korvane + " --keys - --transcript - --events - " + dir.File("NOTES.KVN"),
                         &out),
              0);
    EXPECT_NE(out.find("Not a circuit file.tone 1000\ndelay 500\ntone off\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Device Number"), std::string::npos) << out;
}

}  // namespace
