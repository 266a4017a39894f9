// The korvane binary's command line, key script errors and headless
// outputs, run as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

TEST(CommandLine, HelpListsTheOptionsAndSucceeds) {
    std::string out;
    EXPECT_EQ(RunCommand(Korvane + " --help", &out), 0);
    for (const char* option : {"--display", "--adapter", "--keys", "--transcript", "--events", "--screen",
                               "--screenshot", "--help"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(CommandLine, ABadKeyScriptNamesItsLineAndColumnAndDoesNotStart) {
    TempDir dir;
    WriteFile(dir.File("keys"), "h\nab{Bogus}q\n");
    std::string err;
    EXPECT_EQ(RunCommand(Korvane + " --display headless --keys " + dir.File("keys") + " --events " +
                             dir.File("events") + " 2>&1",
                         &err),
              2);
    EXPECT_NE(err.find("line 2, column 3"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir.File("events")), "");
}

TEST(CommandLine, HeadlessWritesTranscriptEventsAndScreen) {
    TempDir dir;
    std::string out;
    const std::string command = "printf 'h{screen " + dir.File("mid") + "}qY' | " + Korvane +
                                " --display headless --adapter ega --transcript - --events " + dir.File("events") +
                                " --screen " + dir.File("screen");
    EXPECT_EQ(RunCommand(command, &out), 0);
    EXPECT_NE(out.find("No Help for this revision.\n"), std::string::npos);
    const std::string events = ReadFile(dir.File("events"));
    EXPECT_EQ(events.substr(0, 48), "mode text 259\nmode graphics 640 350\ndelay 1000\nd");
    EXPECT_NE(events.find("mode text 3\nexit 0\n"), std::string::npos);
    const std::string mid = ReadFile(dir.File("mid"));
    EXPECT_EQ(mid.substr(0, 3), "New");
    EXPECT_NE(mid.find("No Help for this revision."), std::string::npos);
    int rows = 0;
    for (char c : mid) rows += c == '\n';
    EXPECT_EQ(rows, 43);
    // The final screen is taken after the quit: mode 3, 25 empty rows.
    EXPECT_EQ(ReadFile(dir.File("screen")), std::string(25, '\n'));
}

TEST(CommandLine, ScriptRunningOutEndsWith124) {
    std::string err;
    EXPECT_EQ(RunCommand("printf 'h' | " + Korvane + " --display headless 2>&1", &err), 124);
    EXPECT_NE(err.find("korvane: key script ended"), std::string::npos);
}

}  // namespace

namespace {

// An output that cannot be written out (a full disk) is said on standard
// error, not passed over in silence.
TEST(CommandLine, AnOutputOntoAFullDiskIsReported) {
    std::string err;
    RunCommand("printf 'qy' | " + Korvane + " --display headless --transcript /dev/full --screen /dev/full 2>&1", &err);
    EXPECT_NE(err.find("cannot write the transcript to /dev/full: No space left on device"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot write the screen to /dev/full: No space left on device"), std::string::npos) << err;
}

}  // namespace

namespace {

// A circuit file named on the command line is opened by the very name it
// was given, as a file manager passes it: a name CP437 cannot show, in
// Latin-1 bytes, with a line feed, with pattern characters or hidden. The
// loaded circuit is saved again under a plain name and compared.
TEST(CommandLine, TheStartFileIsOpenedByTheNameItWasGivenWhateverItsCharacters) {
    TempDir dir;
    const std::string circuit = ReadFile(KORVANE_SOURCE_DIR "/examples/HALFADD.KVN");
    ASSERT_FALSE(circuit.empty());
    WriteFile(dir.File("keys"), "fsCOPY\nqy");
    std::filesystem::create_directory(dir.File("sub folder"));
    // A path longer than a typed name could be: ten folders of 40 characters.
    std::string deep;
    for (int i = 0; i < 10; ++i) deep += std::string(40, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(dir.File(deep));
    WriteFile(dir.File(deep + "DEEP.KVN"), circuit);
    const std::string names[] = {"\xE6\x97\xA5\xE6\x9C\xAC.KVN", "caf\xE9.KVN", "line\nfeed.KVN", "a*b?.KVN",
                                 ".hidden.KVN", "sub folder/\xC3\xA9t\xC3\xA9.kvn", deep + "DEEP.KVN"};
    for (const std::string& name : names) {
        WriteFile(dir.File(name), circuit);
        std::filesystem::remove(dir.File("COPY.KVN"));
        std::string said;
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys keys --transcript t '" +
                                 name + "' 2>&1",
                             &said),
                  0)
            << name;
        EXPECT_EQ(said, "") << name;
        EXPECT_EQ(ReadFile(dir.File("t")).find("Not a valid file name."), std::string::npos) << name;
        EXPECT_EQ(ReadFile(dir.File("COPY.KVN")), circuit) << name;
    }
}

TEST(CommandLine, AStartFileKorvaneCannotUseIsRefusedBeforeAnythingStarts) {
    TempDir dir;
    const struct {
        std::string name, said;
    } cases[] = {
        {"", "korvane: an empty name names no circuit file\nTry 'korvane --help'.\n"},
        {std::string(5000, 'A'), "korvane: " + std::string(5000, 'A') + ": File name too long\n"},
        {"missing.KVN", "korvane: missing.KVN: no such file\n"},
    };
    for (const auto& c : cases) {
        std::string said;
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --events e '" + c.name +
                                 "' </dev/null 2>&1",
                             &said),
                  2);
        EXPECT_EQ(said, c.said);
        EXPECT_FALSE(std::filesystem::exists(dir.File("e"))) << "nothing started";
    }
}

}  // namespace
