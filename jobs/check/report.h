// SPDX-License-Identifier: MIT
// The check's report, in five forms: readable text, CSV, JSON, JUnit XML
// and the results file of course autograders. Every case carries its
// points earned and possible and, when it failed, the state that led to
// the failure; a hidden case shows only its name and result. Names and
// texts are escaped for each form, so that no name can break one.
#pragma once

#include <string>
#include <vector>

#include "check/test_file.h"
#include "check/test_run.h"
#include "names/names_file.h"

enum class ReportFormat { Text, Csv, Json, Junit, Gradescope };

// A path under a checked folder that was not checked, and why ("not a
// .KVN or .kvn file", "a symbolic link (--follow-links follows it)").
struct SkippedPath {
    std::string path, reason;
};

// Everything a report tells: the files in the order checked, then the
// paths left out, and the netlist's names of the circuit inputs and
// outputs (none but with --names), which each failure's message gives
// beside their numbers: "1 (a)=1".
struct CheckOutcome {
    std::vector<FileResult> files;
    std::vector<SkippedPath> skipped;
    NetlistNames names;
};

// The format named text, csv, json, junit or gradescope; false for another name.
bool ReportFormatNamed(const std::string& name, ReportFormat* format);

// The whole report.
std::string FormatReport(ReportFormat format, const TestFile& tests, const CheckOutcome& outcome);

// A JSON string that reads back to the very text: valid UTF-8 as it is,
// quotes, backslashes, control characters and the line separators as JSON
// escapes, and each byte that is no part of valid UTF-8 as the lone
// surrogate \udcHH, which Python's file names (surrogateescape) turn back
// into that byte.
std::string JsonString(const std::string& text);

// A field as CSV: its control characters made visible, a cell a
// spreadsheet would take for a formula (=, +, -, @ first) given a ' in
// front, and quoted where it needs it (a comma, a quote, blanks at an end).
std::string CsvField(const std::string& text);

// The netlist's names of the circuit inputs and outputs as one JSON
// object: {"inputs": [...], "outputs": [...]}, each a list of the names
// from pin 1, null for a pin without one.
std::string JsonNames(const NetlistNames& names);
