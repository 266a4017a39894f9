// SPDX-License-Identifier: MIT
// The circuit file writer and reader: the exact bytes written, what the
// reader accepts and how, what it refuses without touching a table, and
// saves that fail without losing the old file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "files/circuit_file.h"
#include "tests/support/files.h"
#include "tests/support/in_temp_dir.h"
#include "tests/support/program_run.h"
#include "tests/support/table_snapshot.h"
#include "tests/support/unprivileged.h"

namespace {

// Each test runs in a fresh temporary directory, and leaves it after.
class CircuitFileTest : public InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        if (HasFatalFailure()) return;
        PrepareMachine("");
        ClearCircuit();
    }
};

// Fills every table with a byte pattern (values 0 or 1 where only those
// may stand) and sets counts within the capacities.
void FillTables() {
    auto fill = [](void* table, size_t size, int step) {
        auto* bytes = static_cast<uint8_t*>(table);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * step + 7);
    };
    fill(Devices, sizeof Devices, 3);
    fill(Sources, sizeof Sources, 5);
    fill(CircuitOutputs, sizeof CircuitOutputs, 11);
    fill(Positions, sizeof Positions, 13);
    for (int i = 0; i <= MaxDevices; ++i)
        for (int j = 0; j <= MaxPins; ++j) InputValues[i][j] = (i + j) & 1, OutputValues[i][j] = (i * j) & 1;
    for (int k = 0; k <= MaxCircuitInputs; ++k) CircuitInputValues[k] = k & 1;
    DeviceCount = 7;
    CircuitInputCount = 9;
    CircuitOutputCount = 5;
}

// The one-AND-gate circuit of the format's worked example.
void StoreWorkedExample() {
    DeviceCount = 1;
    CircuitInputCount = 2;
    CircuitOutputCount = 1;
    CircuitOutputs[1] = {1, 1};
    Devices[1] = {2, 1, KindAnd};
    Sources[1][1] = {0, 1};
    Sources[1][2] = {0, 2};
    Positions[1] = {120, 60};
}

const std::string WorkedExampleBytes = "1\r\n2\r\n1\r\n1\r\n1\r\n2\r\n1\r\n1\r\n0\r\n1\r\n0\r\n2\r\n120\r\n60\r\n";

// What loading the worked example does to the tables in `before`.
CircuitTables WithWorkedExample(CircuitTables t) {
    t.counts[0] = 1;
    t.counts[1] = 2;
    t.counts[2] = 1;
    t.circuit_outputs[1] = {1, 1};
    t.devices[1] = {2, 1, KindAnd};
    t.sources[1][1] = {0, 1};
    t.sources[1][2] = {0, 2};
    t.positions[1] = {120, 60};
    return t;
}

TEST_F(CircuitFileTest, WorkedExampleIsWrittenByteForByteAndReadsBack) {
    StoreWorkedExample();
    ASSERT_TRUE(WriteCircuitFile("AND.KVN"));
    EXPECT_EQ(ReadFile("AND.KVN"), WorkedExampleBytes);
    EXPECT_EQ(WorkedExampleBytes.size(), 45u);

    FillTables();
    const CircuitTables before = TakeTables();
    ASSERT_TRUE(ReadCircuitFile("AND.KVN"));
    // Only the fields the file carries change: stale values, taps past the
    // count, sources past NumInputs and devices past the count all stay.
    EXPECT_TRUE(TakeTables() == WithWorkedExample(before));
}

TEST_F(CircuitFileTest, EmptyCircuitNegativeValuesAndZeroInputDevices) {
    ASSERT_TRUE(WriteCircuitFile("EMPTY.KVN"));
    EXPECT_EQ(ReadFile("EMPTY.KVN"), "0\r\n0\r\n0\r\n");

    // A negative count stored by the New dialogue is written as it is with
    // no entries, and read back the same way.
    DeviceCount = -3;
    CircuitInputCount = -1;
    CircuitOutputCount = -32768;
    ASSERT_TRUE(WriteCircuitFile("NEG.KVN"));
    EXPECT_EQ(ReadFile("NEG.KVN"), "-3\r\n-1\r\n-32768\r\n");
    FillTables();
    CircuitTables expected = TakeTables();
    expected.counts[0] = -3;
    expected.counts[1] = -1;
    expected.counts[2] = -32768;
    ASSERT_TRUE(ReadCircuitFile("NEG.KVN"));
    EXPECT_TRUE(TakeTables() == expected);

    // Negative coordinates, a device without inputs, odd kinds and taps.
    ClearCircuit();
    DeviceCount = 2;
    CircuitOutputCount = 1;
    CircuitOutputs[1] = {0, 9};
    Devices[1] = {0, 3, 0};
    Positions[1] = {-120, -32768};
    Devices[2] = {1, 1, 200};
    Sources[2][1] = {1, 2};
    Positions[2] = {0, 32767};
    ASSERT_TRUE(WriteCircuitFile("ODD.KVN"));
    EXPECT_EQ(ReadFile("ODD.KVN"),
              "2\r\n0\r\n1\r\n0\r\n9\r\n0\r\n3\r\n0\r\n-120\r\n-32768\r\n1\r\n1\r\n200\r\n1\r\n2\r\n0\r\n32767\r\n");
    const CircuitTables written = TakeTables();
    ClearCircuit();
    ASSERT_TRUE(ReadCircuitFile("ODD.KVN"));
    EXPECT_TRUE(TakeTables() == written);
}

TEST_F(CircuitFileTest, FullCircuitRoundTrips) {
    // Every table at its capacity, every field with a distinct value.
    DeviceCount = MaxDevices;
    CircuitInputCount = MaxCircuitInputs;
    CircuitOutputCount = MaxCircuitOutputs;
    for (int k = 1; k <= MaxCircuitOutputs; ++k) CircuitOutputs[k] = {uint8_t(k * 5), uint8_t(255 - k)};
    for (int i = 1; i <= MaxDevices; ++i) {
        Devices[i] = {MaxPins, uint8_t(i), uint8_t(i * 7)};
        for (int j = 1; j <= MaxPins; ++j) Sources[i][j] = {uint8_t(i * j), uint8_t(i + j)};
        Positions[i] = {int16_t(i * 331 - 20000), int16_t(-i * 97)};
    }
    ASSERT_TRUE(WriteCircuitFile("FULL.KVN"));
    const CircuitTables written = TakeTables();
    ClearCircuit();
    ASSERT_TRUE(ReadCircuitFile("FULL.KVN"));
    EXPECT_TRUE(TakeTables() == written);
}

// Files the reader takes, each meaning the worked example.
TEST_F(CircuitFileTest, ReaderTakesLooserFilesAsTheWorkedExample) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"line feeds alone", "1\n2\n1\n1\n1\n2\n1\n1\n0\n1\n0\n2\n120\n60\n"},
        {"carriage returns alone", "1\r2\r1\r1\r1\r2\r1\r1\r0\r1\r0\r2\r120\r60\r"},
        {"no line end at the end", "1\r\n2\r\n1\r\n1\r\n1\r\n2\r\n1\r\n1\r\n0\r\n1\r\n0\r\n2\r\n120\r\n60"},
        {"blanks, tabs and empty lines", "  1\r\n\r\n\t2\r\n\n\n 1\r\n1\r\n1\r\n2\r\n1\r\n1\r\n0\r\n1\r\n0\r\n2\r\n120\r\n60\r\n"},
        {"text after a number and a blank", "1 devices\r\n2 inputs 9\r\n1\t7\r\n1\r\n1\r\n2\r\n1\r\n1 AND\r\n0\r\n1\r\n0\r\n2\r\n120\r\n60\r\n"},
        {"hexadecimal and signs", "$1\r\n+2\r\n$01\r\n1\r\n1\r\n2\r\n1\r\n1\r\n-0\r\n1\r\n0\r\n2\r\n$78\r\n$3c\r\n"},
        {"low 16 and 8 bits kept", "1\r\n2\r\n1\r\n257\r\n1\r\n2\r\n1\r\n1\r\n256\r\n1\r\n0\r\n2\r\n-65416\r\n60\r\n"},
        {"code 26 ends it, the rest ignored", WorkedExampleBytes + "\x1a" "junk junk"},
        {"trailing text after the last field", WorkedExampleBytes + "more lines\r\nof anything\r\n"},
    };
    for (const auto& c : cases) {
        WriteFile("T.KVN", c.bytes);
        FillTables();
        const CircuitTables before = TakeTables();
        EXPECT_TRUE(ReadCircuitFile("T.KVN")) << c.what;
        EXPECT_TRUE(TakeTables() == WithWorkedExample(before)) << c.what;
    }
}

TEST_F(CircuitFileTest, MissingNumbersAtTheEndReadAsZero) {
    const struct {
        const char* what;
        std::string bytes;
        int16_t counts[3];
        Device device1;
    } cases[] = {
        {"empty file", "", {0, 0, 0}, {}},
        {"only blanks and NUL bytes", std::string("  \r\n\0\0\t\n", 8), {0, 0, 0}, {}},
        {"short file", "1\r\n2\r\n0\r\n3\r\n", {1, 2, 0}, {3, 0, 0}},
        {"code 26 early", "1\r\n2\x1a\r\n1\r\n", {1, 2, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        WriteFile("T.KVN", c.bytes);
        FillTables();
        CircuitTables expected = TakeTables();
        std::memcpy(expected.counts, c.counts, sizeof c.counts);
        if (c.counts[0] >= 1) {
            expected.devices[1] = c.device1;
            for (int j = 1; j <= c.device1.NumInputs; ++j) expected.sources[1][j] = {0, 0};
            expected.positions[1] = {0, 0};
        }
        EXPECT_TRUE(ReadCircuitFile("T.KVN")) << c.what;
        EXPECT_TRUE(TakeTables() == expected) << c.what;
    }
}

// Files the reader refuses: each leaves every table as it was.
TEST_F(CircuitFileTest, ReaderRefusesBadFilesAndChangesNothing) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + 13) & 0xFF);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"DeviceCount above 100", "101\r\n0\r\n0\r\n"},
        {"CircuitInputCount above 100", "0\r\n101\r\n0\r\n"},
        {"CircuitOutputCount above 50", "0\r\n0\r\n51\r\n"},
        {"a count past capacity by its low 16 bits", "65637\r\n0\r\n0\r\n"},
        {"65537 devices, 1 by their low 16 bits", "65537\r\n0\r\n0\r\n" + WorkedExampleBytes.substr(9)},
        {"65538 circuit inputs", "0\r\n65538\r\n0\r\n"},
        {"65537 circuit outputs", "0\r\n0\r\n65537\r\n1\r\n1\r\n"},
        {"a count below the 16-bit range, 1 by its low bits", "-65535\r\n0\r\n0\r\n0\r\n1\r\n1\r\n0\r\n0\r\n"},
        {"the largest 32-bit count", "0\r\n0\r\n2147483647\r\n"},
        {"the smallest 32-bit count", "-2147483648\r\n0\r\n0\r\n"},
        {"NumInputs 257, 1 by its low 8 bits", "1\r\n0\r\n0\r\n257\r\n1\r\n1\r\n0\r\n1\r\n0\r\n0\r\n"},
        {"NumInputs -1", "1\r\n0\r\n0\r\n-1\r\n1\r\n1\r\n0\r\n0\r\n"},
        {"NumInputs above 8", "1\r\n0\r\n0\r\n9\r\n1\r\n1\r\n"},
        {"NumInputs 9 in the second device", "2\r\n0\r\n0\r\n0\r\n1\r\n1\r\n5\r\n5\r\n9\r\n1\r\n1\r\n"},
        {"digits followed by a letter", "1\r\n2x\r\n0\r\n"},
        {"a word", "one\r\n"},
        {"a sign alone", "-\r\n"},
        {"a dollar alone", "0\r\n$\r\n"},
        {"a bad hexadecimal digit", "$1G\r\n"},
        {"beyond 32 bits", "4294967296\r\n"},
        {"beyond the signed 32-bit range", "2147483648\r\n"},
        {"nine hexadecimal digits", "$100000000\r\n"},
        {"a bad item in the last field", WorkedExampleBytes.substr(0, 40) + "6O\r\n"},
        {"binary", binary},
    };
    for (const auto& c : cases) {
        WriteFile("T.KVN", c.bytes);
        FillTables();
        const CircuitTables before = TakeTables();
        CircuitFileFault fault = NoFault;
        EXPECT_FALSE(ReadCircuitFile("T.KVN", &fault)) << c.what;
        EXPECT_EQ(fault, NotACircuitFile) << c.what;
        EXPECT_TRUE(TakeTables() == before) << c.what;
    }
}

TEST_F(CircuitFileTest, CountsAtTheEdgesOfTheirRangeAndCoordinatesKeepTheirLow16Bits) {
    WriteFile("T.KVN", "-32768\r\n$FFFFFFFF\r\n$FFFF8000\r\n");
    FillTables();
    ASSERT_TRUE(ReadCircuitFile("T.KVN"));
    EXPECT_EQ(DeviceCount, -32768);
    EXPECT_EQ(CircuitInputCount, -1);
    EXPECT_EQ(CircuitOutputCount, -32768);
    // A coordinate takes the low 16 bits of any 32-bit number.
    WriteFile("T.KVN", "1\r\n0\r\n0\r\n0\r\n1\r\n1\r\n-2147483648\r\n2147483647\r\n");
    ASSERT_TRUE(ReadCircuitFile("T.KVN"));
    EXPECT_EQ(Positions[1].X, 0);
    EXPECT_EQ(Positions[1].Y, -1);
}

TEST_F(CircuitFileTest, UnreadableFilesAreRefused) {
    FillTables();
    const CircuitTables before = TakeTables();
    ASSERT_EQ(mkdir("DIR.KVN", 0755), 0);
    for (const char* name : {"DIR.KVN",           // a directory: the read fails
                             "MISSING.KVN",       // no such file
                             "/proc/self/mem"}) {  // a read error (EIO at offset 0)
        CircuitFileFault fault = NoFault;
        EXPECT_FALSE(ReadCircuitFile(name, &fault)) << name;
        EXPECT_EQ(fault, CannotReadFile) << name;
    }
    EXPECT_TRUE(TakeTables() == before);
}

TEST_F(CircuitFileTest, PermissionsStopReadsAndSavesAndNothingChanges) {
    ASSERT_EQ(chmod(".", 0777), 0);   // the unprivileged user may work here
    WriteFile("LOCKED.KVN", WorkedExampleBytes);
    ASSERT_EQ(chmod("LOCKED.KVN", 0), 0);
    WriteFile("KEEP.KVN", "old contents");
    ASSERT_EQ(chmod("KEEP.KVN", 0444), 0);
    ASSERT_EQ(mkdir("closed", 0555), 0);
    StoreWorkedExample();   // a circuit the writer takes
    const std::string result = AsUnprivilegedUser([] {
        const CircuitTables before = TakeTables();
        CircuitFileFault fault = NoFault;
        return !ReadCircuitFile("LOCKED.KVN", &fault) && fault == CannotReadFile &&
               !WriteCircuitFile("KEEP.KVN") &&         // a read-only file is not replaced
               !WriteCircuitFile("closed/NEW.KVN") &&   // nor written into a closed directory
               WriteCircuitFile("OPEN.KVN") &&          // while an open directory takes it
               TakeTables() == before;
    });
    if (result == "skip") GTEST_SKIP() << "cannot run a check as an unprivileged user";
    EXPECT_EQ(result, "");
    EXPECT_EQ(ReadFile("KEEP.KVN"), "old contents");
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"KEEP.KVN", "LOCKED.KVN", "OPEN.KVN", "closed"}));
    EXPECT_TRUE(std::filesystem::is_empty("closed"));
}

TEST_F(CircuitFileTest, HugeFilesAreReadWithoutLimit) {
    // 64 MB of NUL bytes (passed over like blanks), then the circuit.
    {
        const int fd = open("SPARSE.KVN", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 64L << 20), 0);
        ASSERT_EQ(lseek(fd, 0, SEEK_END), 64L << 20);
        ASSERT_EQ(write(fd, WorkedExampleBytes.data(), WorkedExampleBytes.size()),
                  static_cast<ssize_t>(WorkedExampleBytes.size()));
        close(fd);
    }
    FillTables();
    CircuitTables before = TakeTables();
    ASSERT_TRUE(ReadCircuitFile("SPARSE.KVN"));
    EXPECT_TRUE(TakeTables() == WithWorkedExample(before));

    // A line of 10 MB after the first number is passed over.
    WriteFile("LONG.KVN", "1 " + std::string(10 << 20, 'x') + "\r\n" + WorkedExampleBytes.substr(3));
    FillTables();
    before = TakeTables();
    ASSERT_TRUE(ReadCircuitFile("LONG.KVN"));
    EXPECT_TRUE(TakeTables() == WithWorkedExample(before));

    // An item of a million digits is no whole number that fits.
    WriteFile("DIGITS.KVN", std::string(1 << 20, '9') + "\r\n");
    FillTables();
    before = TakeTables();
    EXPECT_FALSE(ReadCircuitFile("DIGITS.KVN"));
    EXPECT_TRUE(TakeTables() == before);
}

TEST_F(CircuitFileTest, SaveReplacesThroughANewFileAndKeepsPermissionsAndLinks) {
    WriteFile("AND.KVN", "old contents");
    ASSERT_EQ(chmod("AND.KVN", 0640), 0);
    struct stat before;
    ASSERT_EQ(stat("AND.KVN", &before), 0);
    StoreWorkedExample();
    ASSERT_TRUE(WriteCircuitFile("AND.KVN"));
    EXPECT_EQ(ReadFile("AND.KVN"), WorkedExampleBytes);
    struct stat after;
    ASSERT_EQ(stat("AND.KVN", &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);   // a new file, renamed over the old
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"AND.KVN"});   // no file left beside it

    // A link stays a link: the file it names is replaced.
    ASSERT_EQ(mkdir("store", 0755), 0);
    WriteFile("store/REAL.KVN", "old");
    ASSERT_EQ(symlink("store/REAL.KVN", "LINK.KVN"), 0);
    ASSERT_TRUE(WriteCircuitFile("LINK.KVN"));
    struct stat link;
    ASSERT_EQ(lstat("LINK.KVN", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFile("store/REAL.KVN"), WorkedExampleBytes);
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"AND.KVN", "LINK.KVN", "store"}));

    // A chain of links, the second relative to its own folder, is read
    // to the file at its end, and every link stays.
    WriteFile("store/END.KVN", "old");
    ASSERT_EQ(symlink("END.KVN", "store/NEXT.KVN"), 0);
    ASSERT_EQ(symlink("store/NEXT.KVN", "FIRST.KVN"), 0);
    ASSERT_TRUE(WriteCircuitFile("FIRST.KVN"));
    EXPECT_EQ(ReadFile("store/END.KVN"), WorkedExampleBytes);
    ASSERT_EQ(lstat("store/NEXT.KVN", &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    // Replaced by root, another user's file stays theirs.
    if (geteuid() == 0) {
        WriteFile("THEIRS.KVN", "old");
        ASSERT_EQ(chown("THEIRS.KVN", 65534, 65534), 0);
        ASSERT_EQ(chmod("THEIRS.KVN", 0600), 0);
        ASSERT_TRUE(WriteCircuitFile("THEIRS.KVN"));
        ASSERT_EQ(stat("THEIRS.KVN", &after), 0);
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
    }
}

TEST_F(CircuitFileTest, FailedSavesLeaveTheOldFileAndNoPartialFile) {
    WriteFile("OLD.KVN", "old contents");
    StoreWorkedExample();
    const CircuitTables circuit = TakeTables();
    // Into a missing directory.
    EXPECT_FALSE(WriteCircuitFile("no/such/dir/AND.KVN"));
    // Over a directory of that name.
    ASSERT_EQ(mkdir("DIR.KVN", 0755), 0);
    EXPECT_FALSE(WriteCircuitFile("DIR.KVN"));
    EXPECT_TRUE(std::filesystem::is_directory("DIR.KVN"));
    // A circuit beyond the tables (not one the file can carry).
    DeviceCount = MaxDevices + 1;
    EXPECT_FALSE(WriteCircuitFile("OLD.KVN"));
    DeviceCount = 1;
    Devices[1].NumInputs = MaxPins + 1;
    EXPECT_FALSE(WriteCircuitFile("OLD.KVN"));
    Devices[1].NumInputs = 2;
    EXPECT_TRUE(TakeTables() == circuit);
    EXPECT_EQ(ReadFile("OLD.KVN"), "old contents");
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"DIR.KVN", "OLD.KVN"}));
}

TEST_F(CircuitFileTest, CaseAndCodePageOfNames) {
    StoreWorkedExample();
    // A CP437 name is stored as UTF-8 on disk: code 142 is "Ä".
    ASSERT_TRUE(WriteCircuitFile("\x8E" "ND.KVN"));
    EXPECT_EQ(ReadFile("\xC3\x84ND.KVN"), WorkedExampleBytes);
    ClearCircuit();
    ASSERT_TRUE(ReadCircuitFile("\x8E" "ND.KVN"));
    EXPECT_EQ(DeviceCount, 1);
}

}  // namespace
