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
    bool hidden = false;    // its reports show only its name and result
    int points = 0;         // earned: the case's weight when it passed
    int possible = 0;       // the case's weight
    // The first failing step: its number in the case (from 1), its line in
    // the test file, what the test expected and what the circuit gave
    // (each output as NUMBER=VALUE, lowest number first), or a reason when
    // the step could not be checked at all.
    int step = 0, line = 0;
    std::string expected, observed, reason;
    // The state that led to the failure, when the step ran: the circuit
    // inputs as set ("1=1 2=0"), the clock pulses and the evaluate passes
    // (of evaluate and settle steps and of truth rows) since the case began.
    bool has_state = false;
    std::string inputs;
    int clocks = 0, passes = 0;
    // A note that does not fail the case: the first expect whose outputs
    // one more evaluate pass would change ("" when none).
    std::string note;
};

struct FileResult {
    std::string file;       // the path as given or found
    bool passed = false;
    long long points = 0, possible = 0;
    std::string error;      // "" when the file was read; else why not
    std::string student;    // with a roster: the student it belongs to ("" none)
    std::vector<std::string> notes;   // about the file itself: a link followed, a second file
    bool extra = false;     // a further file of its student: not the student's result, not counted
    std::vector<CaseResult> cases;
};

// What a step saw, for the tests job: every circuit output after an expect
// (lowest number first) and whether one more evaluate pass would change
// one of them, every row of a truth step.
struct StepSeen {
    std::vector<int> outputs;
    bool unsettled = false;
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

// The result of a file that was not checked: every case failed with why
// as its reason, and why as the file's error.
FileResult UncheckedFile(const TestFile& tests, const std::string& path, const std::string& why);

// Settles the circuit in the tables: evaluate passes until one changes no
// device output, at most `most`. True when it settled; *passes gets the
// passes run.
bool SettleCircuit(int most, int* passes);

// The settled rows of the circuit in the tables, in counting order: for
// each, the row's inputs, the clock pulse as the Truth command gives it,
// then SettleCircuit(SettlePassesDefault). Leaves the circuit as the last
// row leaves it. A row that does not settle ends the rows there; *unsettled
// (when given) gets its number, or -1; *passes (when given) each row's
// settling passes, that row's too.
std::vector<TruthTableRow> SettledTruthRows(int* unsettled = nullptr, std::vector<int>* passes = nullptr);
