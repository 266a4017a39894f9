// SPDX-License-Identifier: MIT
// The File command as a user sees it: the three windows, the listing, the
// name entry, Save and Load with their messages, failed saves on real full
// and read-only file systems, and the screen given back every time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "files/circuit_file.h"
#include "files/file_menu.h"
#include "headless/headless.h"
#include "machine/machine.h"
#include "screen/menu_bar.h"
#include "screen/menu_routines.h"
#include "services/console.h"
#include "services/directory.h"
#include "tests/support/files.h"
#include "tests/support/in_temp_dir.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_text.h"
#include "tests/support/table_snapshot.h"
#include "tests/support/unprivileged.h"

namespace {

// Each test runs in a fresh temporary directory, and leaves it after.
class FileMenuTest : public InTempDir {};

std::string Trim(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// What the screen holds: every cell of the 50-row VGA screen and the cursor.
struct ScreenState {
    std::string cells;
    int col, row;
    bool operator==(const ScreenState&) const = default;
};
std::string RowOf(const ScreenState& screen, int row) {
    std::string text;
    for (int col = 0; col < 80; ++col) text += screen.cells[static_cast<size_t>(((row - 1) * 80 + col) * 2)];
    return text;
}
ScreenState CurrentScreen() {
    const auto* memory = reinterpret_cast<const char*>(ConsoleTextMemory());
    return {std::string(memory, 80 * 50 * 2), ConsoleCursorX(), ConsoleCursorY()};
}

// The machine readied with keys waiting, the 50-row text mode of a VGA,
// the menu bar and a main window full of coloured text, the cursor placed
// in the middle of it.
void PrepareScreen(const std::string& script) {
    PrepareMachine(script);
    TextScreenMode = 259;
    ConsoleSetTextMode(TextScreenMode);
    DrawMenuBar();
    for (int line = 1; line <= 60; ++line) {
        SetColours(line % 16, line % 8);
        for (int col = 0; col < 79; ++col) ConsoleWriteChar(static_cast<uint8_t>('A' + (line + col) % 58));
        ConsoleWriteLineEnd();
    }
    SetColours(7, 0);
    ConsoleGotoXY(17, 9);
}

// Runs the File command with the keys waiting; true when it returned,
// false when the keys ran out while it waited.
bool RunFileMenu() {
    try {
        FileMenu();
        return true;
    } catch (const ProgramExit&) {
        return false;
    }
}

constexpr const char* ToneEvents = "tone 1000\ndelay 500\ntone off\n";

// A half adder typed into the New dialogue: XOR and AND of inputs 1 and 2.
const std::string HalfAdderKeys = "n2\n2\n2\n" "5\n2\n0\n1\n0\n2\n" "1\n2\n0\n1\n0\n2\n" "1\n2\n";

// A circuit with a NAND, a D flip-flop on the clock and an inverter of its
// Q-bar; outputs: the inverter, and Q-bar of the flip-flop.
const std::string ClockedKeys = "n2\n2\n3\n" "3\n3\n0\n1\n0\n2\n0\n0\n" "7\n1\n0\n0\n" "6\n2\n2\n" "3\n" "2\n2\n";

// The Gates listing in a transcript: from the first device line after
// `after` to the quit question.
std::string GatesListing(const std::string& transcript, const std::string& after) {
    const size_t from = transcript.find("Device Number", transcript.rfind(after));
    const size_t to = transcript.find("Return to DOS?", from);
    if (from == std::string::npos || to == std::string::npos) return "";
    return transcript.substr(from, to - from);
}

void StoreHalfAdder() {
    ClearCircuit();
    DeviceCount = 2;
    CircuitInputCount = 2;
    CircuitOutputCount = 2;
    CircuitOutputs[1] = {1, 1};
    CircuitOutputs[2] = {2, 1};
    Devices[1] = {2, 1, KindXor};
    Devices[2] = {2, 1, KindAnd};
    Sources[1][1] = Sources[2][1] = {0, 1};
    Sources[1][2] = Sources[2][2] = {0, 2};
}

TEST_F(FileMenuTest, FilesMenuBoxWaitsForSaveLoadOrQuit) {
    PrepareScreen("x1");
    const ScreenState before = CurrentScreen();
    ASSERT_FALSE(RunFileMenu());   // keys other than S, L and Q are dropped
    EXPECT_EQ(Row(1).substr(63, 9), "\xDA Files \xBF");
    EXPECT_EQ(Row(2).substr(63, 9), "\xB3       \xB3");
    EXPECT_EQ(Row(3).substr(63, 9), "\xB3 Save  \xB3");
    EXPECT_EQ(Row(4).substr(63, 9), "\xB3 Load  \xB3");
    EXPECT_EQ(Row(5).substr(63, 9), "\xB3 Quit  \xB3");
    EXPECT_EQ(Row(7).substr(63, 9), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(AttributeAt(64, 1), 0x13);   // cyan on blue
    EXPECT_EQ(AttributeAt(68, 4), 0x13);
    // Nothing outside the box is touched while the menu waits.
    EXPECT_EQ(Row(1).substr(0, 63), RowOf(before, 1).substr(0, 63));
    EXPECT_EQ(Row(4).substr(0, 63), RowOf(before, 4).substr(0, 63));
    EXPECT_EQ(Row(8), RowOf(before, 8));
}

TEST_F(FileMenuTest, KeysAreTestedOneCodeAtATime) {
    const struct {
        const char* keys;
        const char* file;   // the file the keys save, or "" for none
    } cases[] = {
        {"q", ""},
        {"Q", ""},
        {"{PgDn}", ""},                 // 0, then 81: Q
        {"{Up}{Left}q", ""},            // 72 (H) and 75 (K) are dropped
        {"zs" "ONE\n", "ONE.KVN"},
        {"{Del}" "TWO\n", "TWO.KVN"},   // 0, then 83: S
    };
    for (const auto& c : cases) {
        PrepareScreen(c.keys);
        StoreHalfAdder();
        const ScreenState before = CurrentScreen();
        EXPECT_TRUE(RunFileMenu()) << c.keys;
        EXPECT_TRUE(CurrentScreen() == before) << c.keys;
        EXPECT_EQ(MenuChoice[1], std::string(c.file).empty() ? 'Q' : 'S') << c.keys;
        EXPECT_EQ(std::string(MenuChoice + 2, 4), "    ");
        EXPECT_EQ(DirectoryNames(), std::string(c.file).empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{c.file})
            << c.keys;
        for (const auto& name : DirectoryNames()) std::filesystem::remove(name);
    }
}

TEST_F(FileMenuTest, ListingShowsTwelveCircuitFilesInRowsOfFiveFiveAndTwo) {
    const std::vector<std::string> circuit_files = {"A1.KVN",    "b2.kvn",   "C3.Kvn",  "DDDDDDDD.KVN", "E5.KVN",
                                                    "F6.KVN",    "G7.KVN",   "H8.KVN",  "I9.KVN",       "J10.KVN",
                                                    "K11.KVN",   "LINK.KVN"};
    for (const auto& name : circuit_files)
        if (name != "LINK.KVN") WriteFile(name, "0\r\n0\r\n0\r\n");
    ASSERT_EQ(symlink("A1.KVN", "LINK.KVN"), 0);   // a link to a file counts
    // Not listed: hidden, directory, dangling link, other extensions.
    WriteFile(".HIDDEN.KVN", "");
    ASSERT_EQ(mkdir("DIR.KVN", 0755), 0);
    ASSERT_EQ(symlink("NOWHERE", "DEAD.KVN"), 0);
    WriteFile("NOTES.TXT", "");
    WriteFile("A1.KVN.BAK", "");
    WriteFile("KVN", "");

    PrepareScreen("s");
    ASSERT_FALSE(RunFileMenu());   // the keys end at the name entry
    // The listing window: frame from column 10, row 13 to column 78, row 21.
    EXPECT_EQ(Row(13).substr(9, 9), "\xDA Files \xC4");
    EXPECT_EQ(Row(13)[77], '\xBF');
    EXPECT_EQ(Row(21)[9], '\xC0');
    EXPECT_EQ(Row(21)[77], '\xD9');
    EXPECT_EQ(AttributeAt(11, 14), 0x70);   // black on light grey
    EXPECT_EQ(Trim(Row(14).substr(10, 67)), "");   // the empty first line
    std::vector<std::string> listed;
    const int names_in_row[] = {5, 5, 2, 0, 0, 0};
    for (int row = 15; row <= 20; ++row) {
        int names = 0;
        for (int field = 0; field < 5; ++field) {
            const std::string text = Row(row).substr(10 + 13 * field, 13);
            if (Trim(text).empty()) continue;
            EXPECT_NE(text.back(), ' ') << "right-aligned, row " << row;
            EXPECT_EQ(text.front(), ' ') << "a blank in front, row " << row;
            listed.push_back(Trim(text));
            ++names;
        }
        EXPECT_EQ(names, names_in_row[row - 15]) << "row " << row;
        EXPECT_EQ(Trim(Row(row).substr(75, 2)), "");   // columns 66 and 67 stay blank
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = circuit_files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    // The name entry window above it, and its prompt.
    EXPECT_EQ(Row(8).substr(49, 8), "\xDA Save \xC4");
    EXPECT_EQ(Row(12)[77], '\xD9');
    EXPECT_EQ(AttributeAt(51, 9), 0x47);   // light grey on red
    EXPECT_EQ(Row(10).substr(50, 27), "Enter file name:           ");
}

TEST_F(FileMenuTest, ListingScrollsCutsLongNamesAndShowsCodePageLetters) {
    WriteFile("AVERYLONGNAME.KVN", "");
    WriteFile("\xC3\x84X.KVN", "");   // "ÄX.KVN" on disk: CP437 code 142
    PrepareScreen("l");
    ASSERT_FALSE(RunFileMenu());
    std::set<std::string> listed;
    for (int field = 0; field < 5; ++field) listed.insert(Trim(Row(15).substr(10 + 13 * field, 13)));
    EXPECT_EQ(listed, (std::set<std::string>{"", "AVERYLONGNA~", "\x8EX.KVN"}));

    std::filesystem::remove("AVERYLONGNAME.KVN");
    std::filesystem::remove("\xC3\x84X.KVN");
    for (int i = 1; i <= 37; ++i) WriteFile(std::string("F").append(std::to_string(i)).append(".KVN"), "");
    PrepareScreen("l");
    ASSERT_FALSE(RunFileMenu());
    // 37 names take 8 rows after the empty line: the window has scrolled by
    // two rows, so 32 names are in sight and the last row holds two.
    int in_sight = 0;
    for (int row = 14; row <= 20; ++row)
        for (int field = 0; field < 5; ++field) in_sight += !Trim(Row(row).substr(10 + 13 * field, 13)).empty();
    EXPECT_EQ(in_sight, 32);
    EXPECT_FALSE(Trim(Row(14).substr(10, 67)).empty());
    EXPECT_EQ(Trim(Row(20).substr(36, 41)), "");
    EXPECT_EQ(Row(13).substr(9, 9), "\xDA Files \xC4");   // the frame stays
    EXPECT_EQ(Row(21)[9], '\xC0');
}

TEST_F(FileMenuTest, TypedNameGetsTheExtensionAlwaysAndKeepsEightCharacters) {
    const struct {
        const char* typed;
        const char* file;
        const char* short_text;
    } cases[] = {
        {"ADDER", "ADDER.KVN", "ADDER"},
        {"adder.kvn", "adder.kv.KVN", "adder.kv"},
        {"FOUR.KVN", "FOUR.KVN.KVN", "FOUR.KVN"},
        {"ABCDEFGHIJK", "ABCDEFGH.KVN", "ABCDEFGH"},
        {"  x", "  x.KVN", "  x"},
    };
    for (const auto& c : cases) {
        PrepareScreen(std::string("s") + c.typed + "\n");
        StoreHalfAdder();
        ASSERT_TRUE(RunFileMenu()) << c.typed;
        EXPECT_STREQ(ShortText, c.short_text);
        EXPECT_TRUE(std::filesystem::exists(c.file)) << c.typed;
        std::filesystem::remove(c.file);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{}) << c.typed;
    }
}

TEST_F(FileMenuTest, SaveThenLoadInAFreshStartGivesTheSameGatesListing) {
    const ProgramRun saved = RunProgram(ClockedKeys + "fsCLOCKED\n" "g" "qy");
    ASSERT_EQ(saved.exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists("CLOCKED.KVN"));
    const ProgramRun loaded = RunProgram("flclocked\n" "g" "qy");   // found in any case
    ASSERT_EQ(loaded.exit_code, 0);
    const std::string listing = GatesListing(saved.transcript, "Enter file name: ");
    EXPECT_NE(listing.find("D Flip Flop"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Clock"), std::string::npos) << listing;
    EXPECT_EQ(GatesListing(loaded.transcript, "Enter file name: "), listing);
    EXPECT_EQ(loaded.transcript.find("File not found."), std::string::npos);
}

// A typed name may name a folder: the file goes there, and Load finds it
// there (in any case), while the listing still shows the current folder.
TEST_F(FileMenuTest, ATypedFolderIsWhereTheFileIsSavedAndLoaded) {
    std::filesystem::create_directory("sub");
    const ProgramRun saved = RunProgram(ClockedKeys + "fssub/CLK\n" "qy");
    ASSERT_EQ(saved.exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists("sub/CLK.KVN"));
    EXPECT_FALSE(std::filesystem::exists("CLK.KVN"));
    const ProgramRun loaded = RunProgram("flsub/clk\n" "g" "qy");
    ASSERT_EQ(loaded.exit_code, 0);
    EXPECT_EQ(loaded.transcript.find("File not found."), std::string::npos);
    EXPECT_NE(GatesListing(loaded.transcript, "Enter file name: ").find("D Flip Flop"), std::string::npos);
}

TEST_F(FileMenuTest, LoadAndSaveUseTheFileThatDiffersOnlyInCase) {
    StoreHalfAdder();
    ASSERT_TRUE(WriteCircuitFile("half.kvn"));
    WriteFile("both.KVN", "1\r\n1\r\n0\r\n1\r\n1\r\n6\r\n0\r\n1\r\n10\r\n10\r\n");
    WriteFile("BOTH.KVN", "1\r\n0\r\n0\r\n2\r\n2\r\n7\r\n0\r\n0\r\n0\r\n0\r\n10\r\n10\r\n");

    const struct {
        const char* keys;
        int kind;   // Devices[1].Kind after the load
    } loads[] = {{"lHALF\n", KindXor}, {"lboth\n", 6}, {"lBOTH\n", 7}, {"lBoth\n", -1}};
    for (const auto& c : loads) {
        PrepareScreen(c.keys);
        ClearCircuit();
        ASSERT_TRUE(RunFileMenu());
        if (c.kind >= 0) {
            EXPECT_EQ(Devices[1].Kind, c.kind) << c.keys;   // the same case wins
        }
        EXPECT_EQ(HeadlessTranscript().find("File not found."), std::string::npos) << c.keys;
    }
    // Save replaces the file that Load would read.
    PrepareScreen("sHalf\n");
    StoreHalfAdder();
    DeviceCount = 1;
    ASSERT_TRUE(RunFileMenu());
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"BOTH.KVN", "both.KVN", "half.kvn"}));
    EXPECT_EQ(ReadFile("half.kvn").substr(0, 3), "1\r\n");
}

// Every way the command can end: the screen and cursor come back as they
// were, the message (if any) comes with the tone, and a failure changes
// neither the circuit nor the directory.
TEST_F(FileMenuTest, EveryEndGivesBackTheScreenAndEveryFailureChangesNothing) {
    const struct {
        const char* keys;
        const char* message;   // "" for none
        bool changes;          // the circuit or the directory changes
    } cases[] = {
        {"q", "", false},
        {"sNEW\n", "", true},
        {"lGOOD\n", "", true},
        {"lNOPE\n", "File not found.", false},
        {"lDIR\n", "File not found.", false},       // a directory is no circuit file
        {"lHIDDEN\n", "File not found.", false},    // nor is a hidden one
        {"lBAD\n", "Not a circuit file.", false},
        {"lHUGE\n", "Not a circuit file.", false},
        {"lWIDE\n", "Not a circuit file.", false},   // 65537 devices, 1 by their low 16 bits
        {"l\n", "Not a valid file name.", false},
        {"s\n", "Not a valid file name.", false},
        {"s.X\n", "Not a valid file name.", false},
        {"sA*\n", "Not a valid file name.", false},
        {"l*\n", "Not a valid file name.", false},
        {"lGOO?\n", "Not a valid file name.", false},
        {"sA/\n", "Not a valid file name.", false},
        {"sNOSUCH/B\n", "Save failed.", false},     // a folder that is not there
        {"lNOSUCH/B\n", "File not found.", false},
    };
    for (const auto& c : cases) {
        // Written by hand on Linux: line feeds alone.
        WriteFile("GOOD.KVN", "1\n1\n0\n1\n1\n6\n0\n1\n10\n20\n");
        WriteFile("BAD.KVN", "1\r\n0\r\n0\r\n12 apples\r\n");
        WriteFile("HUGE.KVN", "101\r\n0\r\n0\r\n");
        WriteFile("WIDE.KVN", "65537\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n");
        WriteFile(".HIDDEN.KVN", "0\r\n0\r\n0\r\n");
        std::filesystem::create_directory("DIR.KVN");
        const std::vector<std::string> files = DirectoryNames();
        PrepareScreen(c.keys);
        StoreHalfAdder();
        const int16_t device_count = DeviceCount;
        const ScreenState before = CurrentScreen();
        ASSERT_TRUE(RunFileMenu()) << c.keys;
        EXPECT_TRUE(CurrentScreen() == before) << c.keys;
        const std::string& transcript = HeadlessTranscript();
        const std::string& events = HeadlessEvents();
        if (*c.message) {
            // On the line below the prompt and the typed name.
            EXPECT_NE(transcript.find(std::string(c.keys + 1) + c.message), std::string::npos)
                << c.keys << "\n" << transcript;
            EXPECT_NE(events.find(ToneEvents), std::string::npos) << c.keys;
        } else {
            EXPECT_EQ(events.find("tone"), std::string::npos) << c.keys;
        }
        if (std::string(c.keys) == "lGOOD\n") {
            EXPECT_EQ(DeviceCount, 1);
            EXPECT_EQ(Devices[1].Kind, KindInverter);
            EXPECT_EQ(Positions[1].Y, 20);
        }
        if (!c.changes) {
            EXPECT_EQ(DeviceCount, device_count) << c.keys;
            EXPECT_EQ(Devices[1].Kind, KindXor) << c.keys;
            EXPECT_EQ(DirectoryNames(), files) << c.keys;
        }
        std::filesystem::remove("NEW.KVN");
    }
}

// A file the user may not read is said to be so, not taken for a file of
// the wrong kind; run as nobody, since root reads every file.
TEST_F(FileMenuTest, LoadOfAnUnreadableFileSaysSoAndChangesNothing) {
    ASSERT_EQ(chmod(".", 0755), 0);
    WriteFile("LOCKED.KVN", "1\r\n0\r\n0\r\n0\r\n1\r\n6\r\n10\r\n20\r\n");
    ASSERT_EQ(chmod("LOCKED.KVN", 0), 0);
    const std::string result = AsUnprivilegedUser([] {
        PrepareScreen("lLOCKED\n");
        StoreHalfAdder();
        const CircuitTables before = TakeTables();
        const ScreenState screen = CurrentScreen();
        return RunFileMenu() && HeadlessTranscript().find("LOCKED\nCannot read the file.") != std::string::npos &&
               HeadlessEvents().find(ToneEvents) != std::string::npos && TakeTables() == before &&
               CurrentScreen() == screen;
    });
    if (result == "skip") GTEST_SKIP() << "cannot run a check as an unprivileged user";
    EXPECT_EQ(result, "");
}

TEST_F(FileMenuTest, SaveIntoARemovedDirectoryFailsAndTheProgramGoesOn) {
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir("../gone"), 0);
    const ProgramRun run = RunProgram(HalfAdderKeys + "fsHALF\n" "g" "qy");
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.transcript.find("HALF\nSave failed."), std::string::npos) << run.transcript;
    EXPECT_NE(run.events.find(ToneEvents), std::string::npos);
    EXPECT_NE(GatesListing(run.transcript, "Save failed.").find("Device Number  2 AND"), std::string::npos);
}

// Runs body in a child process, in a private mount namespace with a tmpfs
// of size_kb mounted on the current directory. Returns what body returns
// ("" when its checks passed), or "skip: " and why when the system cannot
// give the child such a mount.
std::string InPrivateTmpfs(int size_kb, const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string result;
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        bool isolated = unshare(CLONE_NEWNS) == 0;
        if (!isolated && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            // An unprivileged user namespace: map ourselves to its root.
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
            isolated = true;
        }
        const std::string where = std::filesystem::current_path();
        const std::string options = "size=" + std::to_string(size_kb) + "k";
        if (!isolated)
            result = std::string("skip: no private mount namespace (unshare: ") + std::strerror(errno) + ")";
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0 || chdir(where.c_str()) != 0)
            result = std::string("skip: cannot mount a tmpfs (") + std::strerror(errno) + ")";
        else
            result = body();
        if (write(channel[1], result.data(), result.size()) < 0) _exit(2);
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char block[512];
    for (ssize_t got; (got = read(channel[0], block, sizeof block)) > 0;) result.append(block, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child ended with status " + std::to_string(status) + ")";
    return result;
}

// The whole program builds a half adder and saves it over OLD.KVN, which
// must fail; what must hold afterwards, or "" when all holds.
std::string FailedSaveKeepsEverything(const std::string& old_bytes) {
    const std::vector<std::string> files = DirectoryNames();
    const ProgramRun run = RunProgram(HalfAdderKeys + "fsOLD\n" "g" "qy");
    std::string failures;
    if (run.exit_code != 0) failures += "exit code " + std::to_string(run.exit_code) + "; ";
    if (run.transcript.find("OLD\nSave failed.") == std::string::npos) failures += "no \"Save failed.\"; ";
    if (run.events.find(ToneEvents) == std::string::npos) failures += "no tone; ";
    if (ReadFile("OLD.KVN") != old_bytes) failures += "the old file changed; ";
    if (DirectoryNames() != files) failures += "a file was left beside it; ";
    if (GatesListing(run.transcript, "Save failed.").find("Device Number  2 AND") == std::string::npos)
        failures += "the circuit was lost; ";
    return failures;
}

TEST_F(FileMenuTest, SaveOntoAFullFileSystemKeepsTheOldFileAndTheCircuit) {
    const std::string result = InPrivateTmpfs(64, [] {
        const std::string old_bytes = "1\r\n1\r\n0\r\n1\r\n1\r\n6\r\n0\r\n1\r\n10\r\n10\r\n";
        WriteFile("OLD.KVN", old_bytes);
        {
            std::ofstream filler("FILLER", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        if (ReadFile("OLD.KVN") != old_bytes) return std::string("setup: OLD.KVN not written");
        return FailedSaveKeepsEverything(old_bytes);
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6) << ": needs root or unprivileged user namespaces to mount a tmpfs";
    EXPECT_EQ(result, "");
}

TEST_F(FileMenuTest, SaveOntoAReadOnlyFileSystemKeepsTheOldFileAndTheCircuit) {
    const std::string result = InPrivateTmpfs(256, [] {
        const std::string old_bytes = "0\r\n0\r\n0\r\n";
        WriteFile("OLD.KVN", old_bytes);
        const std::string where = std::filesystem::current_path();
        if (mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot make the tmpfs read-only (") + std::strerror(errno) + ")";
        return FailedSaveKeepsEverything(old_bytes);
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6) << ": needs root or unprivileged user namespaces to mount a tmpfs";
    EXPECT_EQ(result, "");
}

// What a name in the working directory is: its kind, inode, device
// number, permission bits, link text and (for a regular file) contents.
std::string EntryOf(const std::string& name) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0) return "missing";
    std::string entry = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_rdev);
    char link[256];
    const ssize_t length = readlink(name.c_str(), link, sizeof link);
    if (length > 0) entry += " -> " + std::string(link, static_cast<size_t>(length));
    if (S_ISREG(info.st_mode)) entry += " [" + ReadFile(name) + "]";
    return entry;
}

// Save writes only a new file or over a regular file someone may write,
// even as root: each of these targets gives "Save failed." with the tone,
// and neither the name, nor what it leads to, nor the folder changes.
TEST_F(FileMenuTest, SaveOntoWhatIsNoRegularFileFailsAndChangesNothing) {
    const std::string result = InPrivateTmpfs(256, [] {
        std::string failures;
        const std::string old_bytes = "0\r\n0\r\n0\r\n";
        mkdir("dev", 0755);
        mkdir("sub", 0755);
        const bool devices = mknod("dev/zero", S_IFCHR | 0666, makedev(1, 5)) == 0;
        if (devices) symlink("dev/zero", "Z.KVN");   // a link to a device node
        mkfifo("F.KVN", 0666);                       // a FIFO
        WriteFile("RO.KVN", old_bytes);              // a file no one may write
        chmod("RO.KVN", 0444);
        WriteFile("sub/RO.KVN", old_bytes);
        chmod("sub/RO.KVN", 0444);
        symlink("sub/RO.KVN", "LRO.KVN");            // a link to such a file
        symlink("NOWHERE.KVN", "DEAD.KVN");          // a dangling link
        symlink("sub", "LDIR.KVN");                  // a link to a folder
        symlink("F.KVN", "LF.KVN");                  // a link to the FIFO
        symlink("LOOP.KVN", "LOOP.KVN");             // a link to itself
        mkdir("DIR.KVN", 0755);                      // a folder
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "S.KVN");      // a socket
        if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) failures += "setup: socket; ";
        std::vector<std::string> names = {"F", "RO", "LRO", "DEAD", "LDIR", "LF", "LOOP", "DIR", "S"};
        if (devices) names.push_back("Z");
        for (const std::string& name : names) {
            const std::vector<std::string> files = DirectoryNames();
            std::map<std::string, std::string> entries;
            for (const std::string& file : files) entries[file] = EntryOf(file);
            for (const char* file : {"dev/zero", "sub/RO.KVN", "NOWHERE.KVN"}) entries[file] = EntryOf(file);
            PrepareScreen("s" + name + "\n");
            StoreHalfAdder();
            if (!RunFileMenu()) failures += name + ": the menu did not end; ";
            if (HeadlessTranscript().find(name + "\nSave failed.") == std::string::npos) failures += name + ": no \"Save failed.\"; ";
            if (HeadlessEvents().find(ToneEvents) == std::string::npos) failures += name + ": no tone; ";
            if (DirectoryNames() != files) failures += name + ": the folder changed; ";
            for (const auto& [file, entry] : entries)
                if (EntryOf(file) != entry) failures += name + ": " + file + " changed; ";
        }
        close(sock);
        return failures;
    });
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6) << ": needs root or unprivileged user namespaces to mount a tmpfs";
    EXPECT_EQ(result, "");
}

// The fuzz targets confine the file layer to a folder of their own: typed
// absolute names and ".." land inside it, a link cannot lead out of it,
// and the listing and Load see only it. Checked in a chroot on a private
// tmpfs, so that a name that did escape lands in the test's own folder.
TEST_F(FileMenuTest, ConfinedFilesStayInTheirFolderWhateverTheNameSays) {
    const std::string result = InPrivateTmpfs(256, [] {
        const std::string where = std::filesystem::current_path();
        if (chroot(where.c_str()) != 0 || chdir("/") != 0)
            return std::string("skip: cannot chroot (") + std::strerror(errno) + ")";
        mkdir("/outside", 0755);
        mkdir("/jail", 0755);
        WriteFile("/outside/T.KVN", "outside");
        WriteFile("/jail/T.KVN", "inside");
        symlink("../outside/T.KVN", "/jail/REL.KVN");   // a relative link out of the folder
        symlink("/T.KVN", "/jail/ABS.KVN");             // an absolute link: the folder's own T.KVN
        WriteFile("/jail/IN.KVN", "1\r\n0\r\n0\r\n0\r\n1\r\n6\r\n10\r\n20\r\n");
        if (chdir("/jail") != 0 || !ConfineFilesTo("/jail")) return std::string("setup: cannot confine");
        std::string failures;
        const struct {
            const char* keys;
            const char* message;   // "" for none
        } cases[] = {
            {"s/ROOT\n", ""},        {"s../UP\n", ""},        {"s../../U2\n", ""},
            {"sREL\n", "Save failed."}, {"sABS\n", ""},       {"l/IN\n", ""},
            {"l../../IN\n", ""},     {"l/outside/T\n", "File not found."},
        };
        for (const auto& c : cases) {
            const std::string transcript = RunProgram(std::string("f") + c.keys).transcript;
            if (*c.message && transcript.find(c.message) == std::string::npos) failures += std::string(c.keys) + ": no message; ";
            for (const char* message : {"Save failed.", "File not found.", "Not a circuit file.", "Cannot read"})
                if (!*c.message && transcript.find(message) != std::string::npos) failures += std::string(c.keys) + ": " + message + "; ";
        }
        ConfineFilesTo(nullptr);
        for (const char* inside : {"/jail/ROOT.KVN", "/jail/UP.KVN", "/jail/U2.KVN"})
            if (!std::filesystem::exists(inside)) failures += std::string(inside) + " missing; ";
        for (const char* outside : {"/ROOT.KVN", "/UP.KVN", "/U2.KVN"})
            if (std::filesystem::exists(outside)) failures += std::string(outside) + " written outside; ";
        if (ReadFile("/outside/T.KVN") != "outside") failures += "the file outside changed; ";
        if (ReadFile("/jail/T.KVN") != "0\r\n0\r\n0\r\n") failures += "the absolute link did not lead to the folder's own file; ";
        return failures;
    });
    ConfineFilesTo(nullptr);
    if (result.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << result.substr(6) << ": needs root or unprivileged user namespaces";
    EXPECT_EQ(result, "");
}

}  // namespace
