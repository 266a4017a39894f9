// SPDX-License-Identifier: MIT
// The recovery file: what an end other than a confirmed quit keeps, where,
// under which name, and when nothing is written. The program runs
// in-process on the headless machine; the front-ends' own ends (a signal in
// the terminal, the window closed) are tested with them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "files/circuit_file.h"
#include "machine/machine_abnormal_end.h"
#include "shell/recovery_file.h"
#include "tests/support/files.h"
#include "tests/support/in_temp_dir.h"
#include "tests/support/program_run.h"

namespace {

// A half adder typed into the New dialogue: XOR and AND of inputs 1 and 2.
const std::string HalfAdderKeys = "n2\n2\n2\n" "5\n2\n0\n1\n0\n2\n" "1\n2\n0\n1\n0\n2\n" "1\n2\n";

// Each test runs in a fresh temporary directory, with XDG_STATE_HOME and
// HOME pointing into it and put back afterwards.
class RecoveryFileTest : public InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        setenv("HOME", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override {
        const char* names[] = {"XDG_STATE_HOME", "HOME"};
        for (size_t i = 0; i < saved_.size(); ++i)
            if (saved_[i])
                setenv(names[i], saved_[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        InTempDir::TearDown();
    }
    std::vector<std::optional<std::string>> saved_;
};

// The names in a folder, sorted; none when it is not there.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The program's end as a front-end reports it; what it said on standard error.
std::string EndAbnormally() {
    testing::internal::CaptureStderr();
    RunAbnormalEndHandler();
    return testing::internal::GetCapturedStderr();
}

// What Save would write for the circuit now in the tables.
std::string SaveBytes() {
    EXPECT_TRUE(WriteCircuitFile("SAVED.KVN"));
    const std::string bytes = ReadFile("SAVED.KVN");
    std::filesystem::remove("SAVED.KVN");
    return bytes;
}

TEST_F(RecoveryFileTest, AChangedCircuitIsKeptAsSaveWouldWriteItAndWhereIsSaid) {
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    const std::string said = EndAbnormally();
    const std::vector<std::string> names = NamesIn(dir_ / "state/korvane");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex("RECOVER-20[0-9]{6}-[0-9]{6}\\.KVN"))) << names[0];
    const std::string path = (dir_ / "state/korvane" / names[0]).string();
    EXPECT_EQ(said, "korvane: the circuit was not saved; it is kept in " + path + "\n");
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes, SaveBytes());
    EXPECT_EQ(bytes.substr(0, 9), "2\r\n2\r\n2\r\n");
    // The handler runs once: a second end writes nothing more.
    EXPECT_EQ(EndAbnormally(), "");
    EXPECT_EQ(NamesIn(dir_ / "state/korvane").size(), 1u);
}

TEST_F(RecoveryFileTest, NothingIsWrittenForTheCircuitLastSavedOrLoadedOrForNoChange) {
    const struct {
        const char* what;
        std::string keys;
    } cases[] = {
        {"no change from the empty circuit", "h"},
        {"a new circuit left empty", "n0\n0\n0\n"},
        {"saved", HalfAdderKeys + "fsH\n"},
        {"loaded", "flH\n" "h"},
        {"changed, then saved again", "flH\n" "n1\n0\n0\n" "fsH\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RunProgram(c.keys).exit_code, 124) << c.what;
        EXPECT_EQ(EndAbnormally(), "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "state")) << c.what;
    }
    // Changed after a load: kept.
    ASSERT_EQ(RunProgram("flH\n" "n3\n0\n0\n").exit_code, 124);
    EXPECT_NE(EndAbnormally(), "");
    EXPECT_EQ(NamesIn(dir_ / "state/korvane").size(), 1u);
}

TEST_F(RecoveryFileTest, TwoEndsInOneSecondKeepBothAndTheFoldersAreMade) {
    setenv("XDG_STATE_HOME", (dir_ / "a/b/c").c_str(), 1);
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    EndAbnormally();
    const std::string first_bytes = SaveBytes();
    ASSERT_EQ(RunProgram("n3\n0\n0\n").exit_code, 124);
    EndAbnormally();
    const std::vector<std::string> names = NamesIn(dir_ / "a/b/c/korvane");
    ASSERT_EQ(names.size(), 2u);
    // Unless the clock passed a second between them, the second one is
    // "-2" ("-" sorts before "."), and the first is as it was.
    if (names[0].substr(0, 23) == names[1].substr(0, 23)) {
        EXPECT_EQ(names[0].substr(23), "-2.KVN");
        EXPECT_EQ(ReadFile((dir_ / "a/b/c/korvane" / names[1]).string()), first_bytes);
        EXPECT_EQ(ReadFile((dir_ / "a/b/c/korvane" / names[0]).string()), "0\r\n3\r\n0\r\n");
    }
    struct stat info;
    ASSERT_EQ(stat((dir_ / "a/b/c/korvane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RecoveryFileTest, WithoutAnAbsoluteXdgStateHomeTheFolderIsInHome) {
    for (const char* state : std::vector<const char*>{"", "relative/state", nullptr}) {
        if (state)
            setenv("XDG_STATE_HOME", state, 1);
        else
            unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(RecoveryFolder(), (dir_ / "home/.local/state/korvane").string()) << (state ? state : "unset");
    }
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    EndAbnormally();
    EXPECT_EQ(NamesIn(dir_ / "home/.local/state/korvane").size(), 1u);
}

TEST_F(RecoveryFileTest, AFolderThatCannotBeMadeIsSaid) {
    WriteFile("file", "");
    setenv("XDG_STATE_HOME", (dir_ / "file").c_str(), 1);
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    EXPECT_EQ(EndAbnormally(), "korvane: the circuit was not saved, and no folder for a recovery file could be made (" +
                                   (dir_ / "file/korvane").string() + ")\n");
}

TEST_F(RecoveryFileTest, TheRecoveryFileIsTheUsersOnlyWhateverTheUmask) {
    const mode_t mask = umask(0);
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    EndAbnormally();
    umask(mask);
    const std::vector<std::string> names = NamesIn(dir_ / "state/korvane");
    ASSERT_EQ(names.size(), 1u);
    struct stat info;
    ASSERT_EQ(stat((dir_ / "state/korvane" / names[0]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A state folder that someone else could slip files into, or read from, is
// not used: the message says why, and nothing is written there or elsewhere.
TEST_F(RecoveryFileTest, AStateFolderNotTheUsersOwnOrWritableByOthersIsRefused) {
    const std::filesystem::path folder = dir_ / "state/korvane";
    const struct {
        mode_t mode;
        bool other_owner;   // needs root to give it away
        const char* said;
    } cases[] = {
        {0777, false, " may be written by others"},
        {0720, false, " may be written by others"},
        {0700, true, " belongs to another user"},
    };
    for (const auto& c : cases) {
        if (c.other_owner && geteuid() != 0) continue;   // only root can give a folder away
        std::filesystem::remove_all(dir_ / "state");
        std::filesystem::create_directories(folder);
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (c.other_owner) {
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
        EXPECT_EQ(EndAbnormally(), "korvane: the circuit was not saved, and the folder for recovery files " +
                                       folder.string() + c.said + ", so none was written there\n");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
        EXPECT_EQ(NamesIn(dir_ / "state"), std::vector<std::string>{"korvane"});
    }
    // A link to a folder of someone else's is no better than the folder.
    std::filesystem::remove_all(dir_ / "state");
    std::filesystem::create_directories(dir_ / "open");
    ASSERT_EQ(chmod((dir_ / "open").c_str(), 0777), 0);
    std::filesystem::create_directories(dir_ / "state");
    std::filesystem::create_directory_symlink(dir_ / "open", folder);
    ASSERT_EQ(RunProgram(HalfAdderKeys).exit_code, 124);
    EXPECT_NE(EndAbnormally().find("may be written by others"), std::string::npos);
    EXPECT_EQ(NamesIn(dir_ / "open"), std::vector<std::string>{});
}

}  // namespace
