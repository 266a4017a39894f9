// SPDX-License-Identifier: MIT
// The Truth command's text without the console: run on the circuit in the
// tables, it leaves them as the Truth command leaves them.
#pragma once

#include <string>
#include <vector>

// One row of the table: the digits as written, highest number first.
struct TruthTableRow {
    std::string inputs, outputs;
};

// Runs the truth table on the tables and returns its text byte for byte
// as the Truth command writes it, each line end (CR LF) as one line feed:
// the heading, the rows and the closing blank line.
std::string TruthTableText();

// Runs the truth table on the tables as TruthTableText does and writes
// the same text to standard output as the rows come, a block at a time;
// false, with the reason in *reason, when a write failed (the table still
// runs to its end and leaves the tables as the Truth command does).
bool WriteTruthTableOut(std::string* reason);

// The rows of such a text, in order.
std::vector<TruthTableRow> TruthTableRows(const std::string& text);
