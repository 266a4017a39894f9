// SPDX-License-Identifier: MIT
// What interrupted saves leave behind: the next Save, or the file list, in
// that folder removes Korvane's own stale temporary files, and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

// Makes a file last written seconds_ago.
void MakeFileAged(const std::string& path, int seconds_ago) {
    WriteFile(path, "1\r\n");
    const time_t then = std::time(nullptr) - seconds_ago;
    const utimbuf times{then, then};
    utime(path.c_str(), &times);
}

// The temporary files of a killed save and their neighbours: which of them
// the clean-up takes.
struct Entry {
    const char* name;
    int age_s;
    bool removed;
};
const Entry Entries[] = {
    {".ADDER.KVN.a1b2c3", 120, true},      // a save killed two minutes ago
    {".adder.kvn.00ff09", 3600, true},     // the extension in any case
    {".ADDER.KVN.d4e5f6", 5, false},       // perhaps a save running now
    {".ADDER.KVN.A1B2C3", 3600, false},    // not Korvane's naming (its digits are lower case)
    {".notes.txt.a1b2c3", 3600, false},    // not a circuit's
    {".ADDER.KVN.a1b2c", 3600, false},     // five digits
    {".KVN.a1b2c3", 3600, false},          // no name before the extension
    {"ADDER.KVN.a1b2c3", 3600, false},     // not hidden
};

// Runs the key script in the folder; the status.
int RunIn(const TempDir& dir, const std::string& keys) {
    WriteFile(dir.File("keys"), keys);
    std::string out;
    return RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys keys >/dev/null 2>&1", &out);
}

// Lays out the entries in the folder sub of a fresh folder (and one owned
// by someone else when running as root), runs keys there, and checks what
// is left in sub.
void CheckCleanUp(const std::string& sub, const std::string& keys) {
    TempDir dir;
    const std::string folder = dir.File(sub);
    std::filesystem::create_directories(folder);
    const auto in = [&](const std::string& name) { return folder + "/" + name; };
    for (const auto& entry : Entries) MakeFileAged(in(entry.name), entry.age_s);
    std::filesystem::create_directory(in(".FOLDER.KVN.abcdef"));
    const bool root = geteuid() == 0;
    if (root) {
        MakeFileAged(in(".THEIRS.KVN.abcdef"), 3600);
        ASSERT_EQ(chown(in(".THEIRS.KVN.abcdef").c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(RunIn(dir, keys), 0) << keys;
    for (const auto& entry : Entries)
        EXPECT_EQ(!std::filesystem::exists(in(entry.name)), entry.removed) << entry.name << " after " << keys;
    EXPECT_TRUE(std::filesystem::is_directory(in(".FOLDER.KVN.abcdef")));
    if (root) {
        EXPECT_TRUE(std::filesystem::exists(in(".THEIRS.KVN.abcdef"))) << "another user's file stays";
    }
}

// The save goes into a folder the file list does not show.
TEST(StaleSaveFiles, TheNextSaveInTheFolderRemovesOnlyKorvanesOwnStaleTemporaries) { CheckCleanUp("SUB", "fsSUB/X\nqy"); }

TEST(StaleSaveFiles, TheFileListRemovesThemToo) { CheckCleanUp(".", "flNONE\nqy"); }

}  // namespace
