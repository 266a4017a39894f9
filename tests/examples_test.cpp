// SPDX-License-Identifier: MIT
// The example circuits of examples/: each loads through the File menu and
// does what it is named for, each is placed on a 640 x 480 screen, and
// each is exactly what its key script in examples/make/ makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "tests/support/files.h"
#include "tests/support/in_temp_dir.h"
#include "tests/support/program_run.h"

namespace {

const std::filesystem::path ExamplesDir = std::filesystem::path(KORVANE_SOURCE_DIR) / "examples";
const char* const ExampleNames[] = {"HALFADD", "FULLADD", "MUX2", "SRLATCH", "SHIFT4", "COUNT3"};

// Each test runs in a fresh temporary directory holding copies of the
// example files.
class ExamplesTest : public InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : ExampleNames) {
            const std::string file = std::string(name) + ".KVN";
            ASSERT_TRUE(std::filesystem::exists(ExamplesDir / file)) << file;
            std::filesystem::copy_file(ExamplesDir / file, dir_ / file);
        }
    }
};

// Loads the example through the File menu, then runs the keys; checks that
// the load went through and the program ended normally.
ProgramRun LoadAndRun(const std::string& name, const std::string& keys) {
    const ProgramRun run = RunProgram("fl" + name + "\n" + keys + "qy");
    EXPECT_EQ(run.exit_code, 0) << name;
    EXPECT_EQ(run.transcript.find("File not found."), std::string::npos) << name;
    EXPECT_EQ(run.transcript.find("Not a circuit file."), std::string::npos) << name;
    return run;
}

// The rows of the truth table: "Inputs: 01 Outputs: 01" each.
std::vector<std::string> TruthRows(const std::string& transcript) {
    std::vector<std::string> rows;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Inputs: ", 0) == 0) rows.push_back(line);
    return rows;
}

// Every outputs report, as one digit per circuit output (1 for TRUE), in
// the order of the outputs.
std::vector<std::string> OutputReports(const std::string& transcript) {
    std::vector<std::string> reports;
    const std::string heading = "Output Device Pin Results\n";
    for (size_t at = transcript.find(heading); at != std::string::npos; at = transcript.find(heading, at)) {
        at += heading.size();
        std::string digits;
        for (size_t end; (end = transcript.find('\n', at)) != at && end != std::string::npos; at = end + 1) {
            const std::string row = transcript.substr(at, end - at);
            digits += row.size() >= 4 && row.compare(row.size() - 4, 4, "TRUE") == 0 ? '1' : '0';
        }
        reports.push_back(digits);
    }
    return reports;
}

TEST_F(ExamplesTest, AddersAndMultiplexerGiveTheirTruthTables) {
    // Digits run from the highest-numbered input or output down to 1.
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        // Inputs B A; outputs Carry Sum.
        {"HALFADD",
         {"Inputs: 00 Outputs: 00", "Inputs: 01 Outputs: 01", "Inputs: 10 Outputs: 01", "Inputs: 11 Outputs: 10"}},
        // Inputs Cin B A; outputs Cout Sum.
        {"FULLADD",
         {"Inputs: 000 Outputs: 00", "Inputs: 001 Outputs: 01", "Inputs: 010 Outputs: 01", "Inputs: 011 Outputs: 10",
          "Inputs: 100 Outputs: 01", "Inputs: 101 Outputs: 10", "Inputs: 110 Outputs: 10", "Inputs: 111 Outputs: 11"}},
        // Inputs S D1 D0; output Y: D0 while S is 0, D1 while S is 1.
        {"MUX2",
         {"Inputs: 000 Outputs: 0", "Inputs: 001 Outputs: 1", "Inputs: 010 Outputs: 0", "Inputs: 011 Outputs: 1",
          "Inputs: 100 Outputs: 0", "Inputs: 101 Outputs: 0", "Inputs: 110 Outputs: 1", "Inputs: 111 Outputs: 1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(TruthRows(LoadAndRun(c.name, "t").transcript), c.rows) << c.name;
}

TEST_F(ExamplesTest, SrLatchSetsHoldsResetsAndHolds) {
    // Inputs are entered S then R; each phase is evaluated three times,
    // one gate step a pass, and the latch settles within them.
    const ProgramRun run = LoadAndRun("SRLATCH", "i10eee" "i00eee" "i01eee" "i00eee");
    const std::vector<std::string> reports = OutputReports(run.transcript);
    ASSERT_EQ(reports.size(), 12u);
    // Outputs Q, Q-bar after each phase has settled.
    EXPECT_EQ(reports[2], "10");   // set
    EXPECT_EQ(reports[5], "10");   // hold
    EXPECT_EQ(reports[8], "01");   // reset
    EXPECT_EQ(reports[11], "01");  // hold
    EXPECT_EQ(reports[4], "10");   // no step of a hold moves it
    EXPECT_EQ(reports[10], "01");
}

TEST_F(ExamplesTest, ShiftRegisterMovesOneStagePerClock) {
    // Data 1, 0, 1, 0, 0, 0 clocked in; outputs Q1 to Q4.
    const ProgramRun run = LoadAndRun("SHIFT4", "i1c" "i0c" "i1c" "i0c" "c" "c");
    EXPECT_EQ(OutputReports(run.transcript),
              (std::vector<std::string>{"1000", "0100", "1010", "0101", "0010", "0001"}));
}

TEST_F(ExamplesTest, CounterCountsWhileEnabledAndHoldsWhileNot) {
    // Outputs Q0 Q1 Q2 (lowest bit first). Five counts, then enable 0 (an
    // evaluate lets the gates see it before the next clock) and two clocks
    // that hold, then enable 1 and three counts through the wrap to 0.
    const ProgramRun run = LoadAndRun("COUNT3", "i1ccccc" "i0ecc" "i1eccc");
    EXPECT_EQ(OutputReports(run.transcript),
              (std::vector<std::string>{"100", "010", "110", "001", "101",   // 1 to 5
                                        "101", "101", "101",                 // hold at 5
                                        "101", "011", "111", "000"}));       // 6, 7, 0
}

TEST_F(ExamplesTest, EveryDeviceIsPlacedOnA640By480Screen) {
    for (const char* name : ExampleNames) {
        LoadAndRun(name, "");
        ASSERT_GT(DeviceCount, 0) << name;
        for (int i = 1; i <= DevicesInUse(); ++i) {
            const Position p = Positions[i];
            const bool flip_flop = Devices[i].Kind >= KindDFlipFlop;
            const int height = flip_flop ? 40 : 10 * Devices[i].NumInputs + 10;
            EXPECT_GE(p.X, 10) << name << " device " << i;   // input leads start at X - 10
            EXPECT_LE(p.X + 60, 639) << name << " device " << i;
            EXPECT_GE(p.Y, 20) << name << " device " << i;   // below the menu bar
            EXPECT_LE(p.Y + height, 479) << name << " device " << i;
        }
    }
}

TEST_F(ExamplesTest, KeyScriptsMakeExactlyTheExampleFiles) {
    for (const char* name : ExampleNames) {
        const std::string file = std::string(name) + ".KVN";
        std::filesystem::remove(file);
        const std::string script = ReadFile(ExamplesDir / "make" / (std::string(name) + ".keys"));
        ASSERT_FALSE(script.empty()) << name;
        const ProgramRun run = RunProgram(script);
        EXPECT_EQ(run.exit_code, 0) << name;
        EXPECT_EQ(ReadFile(file), ReadFile(ExamplesDir / file)) << name;
    }
}

}  // namespace
