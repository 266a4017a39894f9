// SPDX-License-Identifier: MIT
// The outputs a user asks for (screenshot, screen, transcript, events) as
// the headless front-end writes them: a device or FIFO written in place and
// never removed, a regular file replaced whole (through a link, the file it
// names), anything else refused with its reason and left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/output_file.h"
#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

// One way of naming an output: the option or the script item, given the path.
struct OutputKind {
    const char* what;        // as the message names it
    std::string (*options)(const std::string& path);
    std::string (*script)(const std::string& path);
};
std::string NoOption(const std::string&) { return ""; }
std::string Quit(const std::string&) { return "qy"; }
const OutputKind Kinds[] = {
    {"the screenshot", [](const std::string& p) { return "--screenshot " + p; }, Quit},
    {"the screen", [](const std::string& p) { return "--screen " + p; }, Quit},
    {"the transcript", [](const std::string& p) { return "--transcript " + p; }, Quit},
    {"the events", [](const std::string& p) { return "--events " + p; }, Quit},
    {"the screenshot", NoOption, [](const std::string& p) { return "{screenshot " + p + "}qy"; }},
    {"the screen", NoOption, [](const std::string& p) { return "{screen " + p + "}qy"; }},
};

// Runs a headless session with the kind's output at path; the status, and
// standard error in *said.
int RunWithOutput(const TempDir& dir, const OutputKind& kind, const std::string& path, std::string* said) {
    WriteFile(dir.File("keys"), kind.script(path));
    return RunCommand(Korvane + " --display headless --keys " + dir.File("keys") + " " + kind.options(path) +
                          " 2>&1 >/dev/null",
                      said);
}

// What stands at path, as "c 1 7" for a character device, "-" for a
// regular file, "p" for a FIFO, "l" for a link, "" for nothing.
std::string KindOfEntry(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "";
    if (S_ISCHR(info.st_mode)) return "c " + std::to_string(major(info.st_rdev)) + " " + std::to_string(minor(info.st_rdev));
    if (S_ISFIFO(info.st_mode)) return "p";
    if (S_ISLNK(info.st_mode)) return "l";
    if (S_ISDIR(info.st_mode)) return "d";
    return "-";
}

// The hidden entries of the folder: what a writer would leave behind.
std::vector<std::string> HiddenEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    return names;
}

TEST(Outputs, ADeviceNodeIsWrittenInPlaceAndIsStillThereWhenTheWriteFails) {
    if (geteuid() != 0) GTEST_SKIP() << "making device nodes (mknod) needs root";
    TempDir dir;
    const std::string full = dir.File("dfull"), null = dir.File("dnull");
    for (const auto& kind : Kinds) {
        ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        std::string said;
        EXPECT_EQ(RunWithOutput(dir, kind, full, &said), 1) << kind.options(full) << kind.script(full);
        EXPECT_EQ(said, std::string("korvane: cannot write ") + kind.what + " to " + full + ": No space left on device\n");
        EXPECT_EQ(KindOfEntry(full), "c 1 7") << "the device node stays where it stood";
        EXPECT_EQ(RunWithOutput(dir, kind, null, &said), 0) << kind.options(null) << kind.script(null);
        EXPECT_EQ(said, "");
        EXPECT_EQ(KindOfEntry(null), "c 1 3");
        EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>{});
        std::filesystem::remove(full);
        std::filesystem::remove(null);
    }
}

TEST(Outputs, ARegularFileIsReplacedWholeWithItsModeAndALinkStaysALink) {
    TempDir dir;
    const std::string file = dir.File("out"), target = dir.File("target"), link = dir.File("link");
    for (const auto& kind : Kinds) {
        WriteFile(file, "old");
        chmod(file.c_str(), 0640);
        WriteFile(target, "old");
        std::filesystem::remove(link);
        std::filesystem::create_symlink("target", link);
        std::string said;
        EXPECT_EQ(RunWithOutput(dir, kind, file, &said), 0) << said;
        EXPECT_EQ(RunWithOutput(dir, kind, link, &said), 0) << said;
        EXPECT_NE(ReadFile(file), "old") << kind.what;
        EXPECT_EQ(ReadFile(file), ReadFile(target)) << kind.what;
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
        EXPECT_EQ(KindOfEntry(link), "l") << "the link still names the file";
        EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>{});
    }
}

TEST(Outputs, WhatMayNotBeReplacedIsRefusedWithItsReasonAndLeftAsItWas) {
    TempDir dir;
    const std::string locked = dir.File("locked"), folder = dir.File("folder"), dangling = dir.File("dangling");
    WriteFile(locked, "keep");
    chmod(locked.c_str(), 0444);   // write-protected even for root
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("nowhere/at/all", dangling);
    const struct {
        std::string path, reason, left;
    } cases[] = {
        {locked, "it may not be written", "-"},
        {folder, "it is a folder", "d"},
        {dangling, "No such file or directory", "l"},
    };
    for (const auto& c : cases)
        for (const auto& kind : Kinds) {
            std::string said;
            const int status = RunWithOutput(dir, kind, c.path, &said);
            // A stream that cannot be opened stops the start (2); an output
            // written at the end fails the run (1).
            EXPECT_EQ(status, kind.options(c.path).find("--transcript") == 0 || kind.options(c.path).find("--events") == 0 ? 2 : 1);
            EXPECT_EQ(said, std::string("korvane: cannot write ") + kind.what + " to " + c.path + ": " + c.reason + "\n");
            EXPECT_EQ(KindOfEntry(c.path), c.left);
        }
    EXPECT_EQ(ReadFile(locked), "keep");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>{});
}

TEST(Outputs, AFifoIsWrittenInPlace) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dir.File("keys"), "qy");
    std::string out;
    // The reader runs beside Korvane; the shell waits for it to have read
    // everything before the file is looked at.
    EXPECT_EQ(RunCommand("cat " + fifo + " > " + dir.File("read") + " & " + Korvane + " --display headless --keys " +
                             dir.File("keys") + " --transcript " + fifo + "; status=$?; wait; exit $status",
                         &out),
              0);
    EXPECT_NE(ReadFile(dir.File("read")).find("Return to DOS? (Y/N)"), std::string::npos) << ReadFile(dir.File("read"));
    EXPECT_EQ(KindOfEntry(fifo), "p");
}

// A session killed while it runs leaves at the path every byte its stream
// was given, in the file itself (no hidden file holds them).
TEST(Outputs, AStreamIsInItsPlaceFromTheStartSoAKilledSessionLeavesWhatItWrote) {
    TempDir dir;
    const std::string path = dir.File("transcript");
    WriteFile(path, "the previous session's transcript");
    std::string reason;
    OutputStream* stream = OpenOutputStream(path, &reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_TRUE(WriteOutputStream(stream, "first line\n"));
    EXPECT_EQ(ReadFile(path), "first line\n") << "written through, before any close";
    EXPECT_EQ(HiddenEntries(dir.path()), std::vector<std::string>{});
    EXPECT_TRUE(WriteOutputStream(stream, "second line\n"));
    EXPECT_TRUE(CloseOutputStream(stream, &reason)) << reason;
    EXPECT_EQ(ReadFile(path), "first line\nsecond line\n");
}

TEST(Outputs, AStreamToAFullDeviceFailsAtItsWriteAndSaysWhyAtItsClose) {
    if (geteuid() != 0) GTEST_SKIP() << "making device nodes (mknod) needs root";
    TempDir dir;
    const std::string full = dir.File("dfull");
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    std::string reason;
    EXPECT_FALSE(WriteOutputFile(full, "bytes", &reason));
    EXPECT_EQ(reason, "No space left on device");
    OutputStream* stream = OpenOutputStream(full, &reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_FALSE(WriteOutputStream(stream, "bytes"));
    EXPECT_FALSE(CloseOutputStream(stream, &reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_EQ(KindOfEntry(full), "c 1 7");
}

}  // namespace
