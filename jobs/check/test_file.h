// SPDX-License-Identifier: MIT
// Test files (.kvt): the steps a circuit is checked with, one step a line,
// and their reader, which refuses a file with any mistake before a circuit
// is run.
//
//   inputs 0 1 1       circuit inputs 1, 2, 3 (inputs 3=1 sets one)
//   evaluate [N]       N evaluate passes, as the Evaluate command
//   settle [N]         evaluate passes until no device output changes, at
//                      most N (default 101); still changing fails the case
//   clock [N]          N clock pulses, as the Clock command
//   expect 1 0 x       circuit outputs 1, 2, 3 (x: any; expect 2=1 checks one)
//   truth              the whole truth table, as the Truth command computes
//   01 1               it, one row a line below: inputs then outputs,
//   ...                highest number first ("Inputs: 01 Outputs: 1" too)
//   truth settled      the same rows, each row's inputs, its clock pulse as
//                      the Truth command gives it, then settle
//   case NAME          a named case; points N gives it a weight
//   continue           the case goes on from the state the last one left
//   hidden             the case's reports show only its name and result
//
// "#" starts a comment. Without a case line the whole file is one case.
#pragma once

#include <string>
#include <vector>

// A value set or expected for circuit input or output `number` (from 1):
// 0, 1, or AnyValue (expectations only).
constexpr int AnyValue = -1;
struct PinValue {
    int number;
    int value;
};

enum class StepKind { Inputs, Evaluate, Settle, Clock, Expect, Truth };

// The passes a settle step allows when it names none: enough for a chain
// of every device the tables hold, and one pass that changes nothing.
constexpr int SettlePassesDefault = 101;

// One row of a truth step: digits highest number first, as the Truth
// command writes them; outputs may hold 'x'.
struct TruthRow {
    std::string inputs, outputs;
    int line;
};

struct TestStep {
    StepKind kind;
    int line, column;               // where the step stands in the test file
    std::vector<PinValue> values;   // inputs, expect
    bool by_number = false;         // the values were written as K=V
    int count = 1;                  // evaluate, clock: how many; settle: the most passes
    bool settled = false;           // truth: settled rows
    std::vector<TruthRow> rows;     // truth
    bool placeholder = false;       // a bare expect or truth, filled in by the tests job
};

struct TestCase {
    std::string name;
    int line = 0;          // its case line; 0 for the one case of a file without
    int points = 1;
    bool continues = false;
    bool hidden = false;   // its reports show only its name and result
    std::vector<TestStep> steps;
};

struct TestFile {
    std::string path;                 // as named on the command line
    std::vector<TestCase> cases;
    std::vector<std::string> lines;   // the lines as read, without their line ends
};

// The largest count, point weight and pin number a test file may write.
constexpr int TestNumberMax = 1000000;

// Parses the text of a test file named path. placeholders: a bare expect
// or truth is taken (for the tests job) instead of refused. True with
// *file filled; false with *error "PATH:LINE:COLUMN: what was expected".
bool ParseTestFile(const std::string& path, const std::string& text, bool placeholders, TestFile* file,
                   std::string* error);

// Reads the text file at path, a regular file of at most 16 MB, into
// *text; false with *error "PATH: why" when it cannot.
bool ReadTextFile(const std::string& path, std::string* text, std::string* error);

// Reads the test file at path (a regular file of at most 16 MB) and
// parses it as ParseTestFile does; *error also says why a file could not
// be read.
bool ReadTestFile(const std::string& path, bool placeholders, TestFile* file, std::string* error);
