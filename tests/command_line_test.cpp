// SPDX-License-Identifier: MIT
// The korvane binary's command line, key script errors and headless
// outputs, run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/unprivileged.h"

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

// --display auto that passes over the window says why, in one line, and
// what it uses instead: here no display is named and standard input is a
// pipe, so the run is headless and ends as its keys ask.
TEST(CommandLine, AutoSaysWhyItPassesOverTheWindow) {
    TempDir dir;
    std::string err;
    const int status = RunCommand("printf 'qy' | env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DISPLAY XDG_STATE_HOME=" +
                                      dir.File("state") + " " + Korvane + " 2>&1 >/dev/null",
                                  &err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.rfind("korvane: no window (no display answers; SDL: ", 0), 0u) << err;
    EXPECT_NE(err.find("), no terminal (standard input or output is not a terminal); using headless\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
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
        // A name with a folder makes that folder the one Save writes in.
        const size_t slash = name.rfind('/');
        const std::string copy = dir.File(slash == std::string::npos ? "COPY.KVN" : name.substr(0, slash + 1) + "COPY.KVN");
        std::filesystem::remove(copy);
        std::string said;
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys keys --transcript t '" +
                                 name + "' 2>&1",
                             &said),
                  0)
            << name;
        EXPECT_EQ(said, "") << name;
        EXPECT_EQ(ReadFile(dir.File("t")).find("Not a valid file name."), std::string::npos) << name;
        EXPECT_EQ(ReadFile(copy), circuit) << name;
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
// The circuit files a file-list screen shows, in reading order.
std::vector<std::string> ListedNames(const std::string& screen) {
    std::vector<std::string> names;
    std::string word;
    for (const char c : screen + "\n") {
        if (c != ' ' && c != '\n' && static_cast<unsigned char>(c) < 0x80) {
            word += c;
            continue;
        }
        if (word.size() > 4 && word.compare(word.size() - 4, 4, ".KVN") == 0) names.push_back(word);
        word.clear();
    }
    return names;
}

// A circuit named with its folder (as the desktop names the file it
// opens) makes that folder the one Save and the file list use; outputs
// named relative to where Korvane started stay there.
TEST(CommandLine, ACircuitNamedWithItsFolderMakesItTheFolderOfSaveAndTheList) {
    TempDir dir;
    std::string out;
    WriteFile(dir.File("make.keys"), "n1\n1\n1\n6\n0\n1\n1\nfsINV\nqy");
    ASSERT_EQ(RunCommand("mkdir " + dir.File("sub") + " && cd " + dir.File("sub") + " && " + Korvane +
                             " --display headless --keys ../make.keys",
                         &out),
              0);
    WriteFile(dir.File("k"), "fsNEW\nfl{screen list.txt}");
    RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys k --screen end.txt sub/INV.KVN 2>&1", &out);
    EXPECT_NE(ReadFile(dir.File("sub/NEW.KVN")), "");
    EXPECT_EQ(ReadFile(dir.File("NEW.KVN")), "");
    EXPECT_EQ(ListedNames(ReadFile(dir.File("list.txt"))), (std::vector<std::string>{"INV.KVN", "NEW.KVN"}));
    EXPECT_NE(ReadFile(dir.File("end.txt")).find("Enter file name:"), std::string::npos);
}

// A circuit opened from a folder the user cannot write (the examples a
// package installs) is loaded from there, but Save and the file list keep
// the folder Korvane started in, said once on standard error; run as a
// user whom the folder's modes do stop.
TEST(CommandLine, ACircuitFromAFolderThatCannotBeWrittenIsSavedWhereKorvaneStarted) {
    TempDir dir;
    namespace fs = std::filesystem;
    const std::string circuit = ReadFile(KORVANE_SOURCE_DIR "/examples/HALFADD.KVN");
    ASSERT_FALSE(circuit.empty());
    fs::create_directory(dir.File("examples"));
    fs::create_directory(dir.File("home"));
    WriteFile(dir.File("examples/HALFADD.KVN"), circuit);
    WriteFile(dir.File("k"), "fsMINE\nfl{screen list.txt}MINE\nqy");
    const auto all = fs::perms::all;
    fs::permissions(dir.path(), all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(dir.File("home"), all);
    fs::permissions(dir.File("examples"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // A copy of the program that the user can run wherever the build folder
    // is (a clone under a private folder is out of that user's reach).
    fs::copy_file(Korvane, dir.File("korvane"));
    fs::permissions(dir.File("korvane"), all & ~fs::perms::group_write & ~fs::perms::others_write);
    const std::string ran = AsUnprivilegedUser([&] {
        std::string out;
        return RunCommand("cd " + dir.File("home") + " && HOME=$PWD XDG_STATE_HOME=$PWD ../korvane" +
                              " --display headless --keys ../k --transcript t --screen end.txt ../examples/HALFADD.KVN "
                              "2>err",
                          &out) == 0;
    });
    fs::permissions(dir.File("examples"), all);
    ASSERT_NE(ran, "skip") << "cannot run as an unprivileged user";
    EXPECT_EQ(ran, "");
    EXPECT_EQ(ReadFile(dir.File("home/err")),
              "korvane: ../examples cannot be written; Save and the file list use the folder Korvane started in\n");
    EXPECT_EQ(ReadFile(dir.File("home/MINE.KVN")), circuit) << "the loaded circuit, saved where Korvane started";
    EXPECT_EQ(ReadFile(dir.File("home/t")).find("failed"), std::string::npos) << ReadFile(dir.File("home/t"));
    EXPECT_EQ(ListedNames(ReadFile(dir.File("home/list.txt"))), (std::vector<std::string>{"MINE.KVN"}));
    EXPECT_FALSE(fs::exists(dir.File("examples/MINE.KVN")));
}

// The file list shows names in the order ls lists them in the same locale.
TEST(CommandLine, TheFileListIsSortedAsLsSortsIt) {
    TempDir dir;
    std::string out;
    for (const char* name : {"b", "A", "a", "B", "_x", "10", "9", "Z", "a1", "a-2"})
        WriteFile(dir.File(std::string(name) + ".KVN"), "");
    WriteFile(dir.File("k"), "fl{screen list.txt}{Esc}qy");
    RunCommand("cd " + dir.path() + " && LC_ALL=C.UTF-8 " + Korvane + " --display headless --keys k", &out);
    RunCommand("cd " + dir.path() + " && LC_ALL=C.UTF-8 ls -1 -- *.KVN", &out);
    std::vector<std::string> by_ls;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) by_ls.push_back(out.substr(at, end - at));
    ASSERT_EQ(by_ls.size(), 10u);
    EXPECT_EQ(ListedNames(ReadFile(dir.File("list.txt"))), by_ls);
}

}  // namespace
