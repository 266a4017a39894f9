// SPDX-License-Identifier: MIT
// Running a test file on a circuit: each case from the freshly loaded
// circuit (or from where the last case left it, for continue), every step
// as the command of the same name does it, the first failing step of each
// case kept with what it expected and what the circuit gave.
#pragma once

#include <string>
#include <vector>

#include "check/circuit_load.h"
#include "check/test_file.h"
#include "check/truth_capture.h"

struct CaseResult {
    std::string name;
    bool passed = true;
    int points = 0;         // earned: the case's weight when it passed
    // The first failing step: its number in the case (from 1), its line in
    // the test file, what the test expected and what the circuit gave, or
    // a reason when the step could not be checked at all.
    int step = 0, line = 0;
    std::string expected, observed, reason;
};

struct FileResult {
    std::string file;       // the path as given or found
    bool passed = false;
    int points = 0, possible = 0;
    std::string error;      // "" when the file was read; else why not
    std::vector<CaseResult> cases;
};

// What a step saw, for the tests job: every circuit output after an expect
// (lowest number first), every row of a truth step.
struct StepSeen {
    std::vector<int> outputs;
    std::vector<TruthTableRow> rows;
};

// Runs every case of tests on the circuit `fresh` (the file as loaded) and
// fills *result (but its file and error). When seen is given it gets, per
// case and step, what the circuit showed. Leaves the tables as the last
// case leaves them.
void RunTestFile(const TestFile& tests, const CircuitSnapshot& fresh, FileResult* result,
                 std::vector<std::vector<StepSeen>>* seen = nullptr);

// Loads the circuit file at path and runs tests on it: the whole check of
// one file. A file that cannot be read fails with its message as error.
void CheckOneFile(const TestFile& tests, const std::string& path, FileResult* result);
