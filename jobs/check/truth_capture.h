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

// The rows of such a text, in order.
std::vector<TruthTableRow> TruthTableRows(const std::string& text);
