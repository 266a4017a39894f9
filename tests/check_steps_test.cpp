// SPDX-License-Identifier: MIT
// A test file's steps against the program's own commands, on random
// circuits with flip-flops and feedback: the same steps typed as keys and
// run from a test file leave the same tables, and the truth step agrees
// with the Truth command row for row and catches a row that differs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check/circuit_load.h"
#include "check/test_file.h"
#include "check/test_run.h"
#include "check/truth_capture.h"
#include "tests/support/in_temp_dir.h"
#include "tests/support/program_run.h"
#include "tests/support/table_snapshot.h"

namespace {

std::string Line(int n) { return std::to_string(n) + "\r\n"; }

// A random circuit file of up to 12 devices of every kind, each input
// wired to the clock, a circuit input or any device (itself included).
std::string RandomCircuitFile(std::mt19937& rng, int inputs, int outputs) {
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int devices = 1 + below(12);
    std::string file = Line(devices) + Line(inputs) + Line(outputs);
    for (int k = 1; k <= outputs; ++k) file += Line(1 + below(devices)) + Line(1 + below(2));
    for (int i = 1; i <= devices; ++i) {
        const int kind = 1 + below(10);
        const int pins = kind == 6 ? 1 : kind == 7 || kind == 8 ? 2 : kind >= 9 ? 3 : 1 + below(4);
        file += Line(pins) + Line(kind >= 7 ? 2 : 1) + Line(kind);
        for (int j = 1; j <= pins; ++j) {
            const int what = below(10);
            if (what == 0) file += Line(0) + Line(0);
            else if (what <= 4 && inputs > 0) file += Line(0) + Line(1 + below(inputs));
            else file += Line(1 + below(devices)) + Line(1 + below(2));
        }
        file += Line(0) + Line(0);
    }
    return file;
}

// One step as keys of the program and as a line of a test file; a truth
// step's rows are added once the program has written them.
struct Step {
    std::string keys, line;
    bool truth;
};

std::vector<Step> RandomSteps(std::mt19937& rng, int inputs) {
    std::vector<Step> steps;
    const int count = 2 + static_cast<int>(rng() % 8);
    for (int n = 0; n < count; ++n) {
        const int what = static_cast<int>(rng() % 4);
        const int times = 1 + static_cast<int>(rng() % 3);
        if (what == 0 && inputs > 0) {
            Step step{"i", "inputs", false};
            for (int k = 1; k <= inputs; ++k) {
                const char bit = static_cast<char>('0' + rng() % 2);
                step.keys += bit;
                step.line += std::string(" ") + bit;
            }
            steps.push_back(step);
        } else if (what <= 1) {
            steps.push_back({std::string(static_cast<size_t>(times), 'e'), "evaluate " + std::to_string(times), false});
        } else if (what == 2) {
            steps.push_back({std::string(static_cast<size_t>(times), 'c'), "clock " + std::to_string(times), false});
        } else {
            steps.push_back({"t", "truth", true});
        }
    }
    return steps;
}

// The rows of every truth table in a transcript, one block per table, in
// the test file's row form.
std::vector<std::vector<std::string>> TruthBlocks(const std::string& transcript) {
    std::vector<std::vector<std::string>> blocks;
    for (size_t at = transcript.find("*** Truth Table ***\n"); at != std::string::npos;
         at = transcript.find("*** Truth Table ***\n", at + 1)) {
        const size_t end = transcript.find("\n\n", at);
        blocks.push_back({});
        for (const TruthTableRow& row : TruthTableRows(transcript.substr(at, end - at + 1)))
            blocks.back().push_back((row.inputs.empty() ? "-" : row.inputs) + " " + (row.outputs.empty() ? "-" : row.outputs));
    }
    return blocks;
}

// The test file of the steps, each truth step with the rows of its block;
// *row_lines gets the line of every row of the last block.
std::string TestText(const std::vector<Step>& steps, const std::vector<std::vector<std::string>>& blocks,
                     std::vector<int>* row_lines) {
    std::string text;
    int line = 0;
    size_t block = 0;
    for (const Step& step : steps) {
        text += step.line + "\n";
        ++line;
        if (!step.truth) continue;
        row_lines->clear();
        for (const std::string& row : blocks.at(block)) {
            text += row + "\n";
            row_lines->push_back(++line);
        }
        ++block;
    }
    return text;
}

FileResult RunText(const std::string& text) {
    TestFile tests;
    std::string error;
    EXPECT_TRUE(ParseTestFile("t.kvt", text, false, &tests, &error)) << error << "\n" << text;
    EXPECT_EQ(LoadCircuitForJob("R.KVN"), "");
    static CircuitSnapshot fresh;
    TakeCircuitSnapshot(&fresh);
    FileResult result;
    RunTestFile(tests, fresh, &result);
    return result;
}

class CheckSteps : public InTempDir {};

TEST_F(CheckSteps, StepsLeaveTheTablesTheCommandsLeaveAndTruthAgreesWithTheTruthCommand) {
    std::mt19937 rng(25);
    int mutated = 0;
    for (int run = 0; run < 80; ++run) {
        const int inputs = static_cast<int>(rng() % 6), outputs = static_cast<int>(rng() % 5);
        WriteFile("R.KVN", RandomCircuitFile(rng, inputs, outputs));
        const std::vector<Step> steps = RandomSteps(rng, inputs);
        std::string keys = "flR\n";
        for (const Step& step : steps) keys += step.keys;
        const ProgramRun program = RunProgram(keys + "qy");
        ASSERT_EQ(program.exit_code, 0) << program.transcript;
        const CircuitTables by_keys = TakeTables();

        std::vector<int> row_lines;
        const std::vector<std::vector<std::string>> blocks = TruthBlocks(program.transcript);
        const std::string text = TestText(steps, blocks, &row_lines);
        const FileResult result = RunText(text);
        EXPECT_TRUE(result.passed) << text << result.cases[0].expected << " / " << result.cases[0].observed
                                   << result.cases[0].reason;
        EXPECT_TRUE(TakeTables() == by_keys) << "run " << run << ":\n" << text;

        // A row of the last table with one output digit flipped fails there.
        if (row_lines.empty() || outputs == 0) continue;
        std::vector<std::vector<std::string>> changed = blocks;
        const size_t r = rng() % row_lines.size();
        std::string& row = changed.back()[r];
        row.back() = row.back() == '0' ? '1' : '0';
        const FileResult failed = RunText(TestText(steps, changed, &row_lines));
        ASSERT_FALSE(failed.passed);
        EXPECT_EQ(failed.cases[0].line, row_lines[r]);
        // Each output named by its number, lowest first, as a report shows it.
        auto named = [](const std::string& row_text) {
            const std::string digits = row_text.substr(row_text.find(' ') + 1);
            std::string text;
            for (size_t n = 1; n <= digits.size(); ++n) text += (n > 1 ? " " : "") + std::to_string(n) + "=" + digits[digits.size() - n];
            return text;
        };
        EXPECT_EQ(failed.cases[0].expected, named(row));
        EXPECT_EQ(failed.cases[0].observed, named(blocks.back()[r]));
        ++mutated;
    }
    EXPECT_GT(mutated, 10);
}

TEST_F(CheckSteps, TheTruthTableTextIsTheTruthCommandsByteForByte) {
    std::mt19937 rng(7);
    for (int run = 0; run < 40; ++run) {
        WriteFile("R.KVN", RandomCircuitFile(rng, static_cast<int>(rng() % 7), static_cast<int>(rng() % 4)));
        const std::string transcript = RunProgram("flR\ntqy").transcript;
        const size_t at = transcript.find("*** Truth Table ***");
        ASSERT_NE(at, std::string::npos);
        const std::string by_command = transcript.substr(at, transcript.find("\n\n", at) + 2 - at);
        ASSERT_EQ(LoadCircuitForJob("R.KVN"), "");
        EXPECT_EQ(TruthTableText(), by_command) << "run " << run;
    }
}

}  // namespace
