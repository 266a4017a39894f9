// SPDX-License-Identifier: MIT
// `korvane truth`: the truth table of a circuit file, without the screen.
#include <cstdio>
#include <string>
#include <vector>

#include "check/check_jobs.h"
#include "check/circuit_load.h"
#include "check/job_arguments.h"
#include "check/report.h"
#include "check/truth_capture.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"

const char TruthJobUsage[] = "korvane truth [--format text|csv|markdown|json] FILE";

namespace {

const char TruthHelp[] =
    "Writes the truth table of the circuit file FILE on standard output, as the Truth command\n"
    "computes it on the circuit as loaded (one clock pulse and a settling pass per row).\n\n"
    "  --format FORMAT   text (default: byte for byte what the Truth command writes, heading\n"
    "                    included), csv, markdown or json\n"
    "  --help, -h        print this text and exit\n\n"
    "Digits go highest number first, as the Truth command writes them. Exit status: 0 written,\n"
    "1 the file could not be read, 2 a usage error.\n";

// The column names: "in3", ... "in1", then "out2", ... "out1".
std::vector<std::string> ColumnNames(int inputs, int outputs) {
    std::vector<std::string> names;
    for (int k = inputs; k >= 1; --k) names.push_back("in" + std::to_string(k));
    for (int k = outputs; k >= 1; --k) names.push_back("out" + std::to_string(k));
    return names;
}

// Every digit of a row, inputs then outputs.
std::vector<std::string> RowCells(const TruthTableRow& row) {
    std::vector<std::string> cells;
    for (const char c : row.inputs + row.outputs) cells.push_back(std::string(1, c));
    return cells;
}

// The cells with `between` between each two.
std::string Joined(const std::vector<std::string>& cells, const std::string& between) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) text += (i ? between : "") + cells[i];
    return text;
}

// The table as CSV: a header of column names, a row per combination.
std::string Csv(const std::vector<TruthTableRow>& rows, int inputs, int outputs) {
    std::string out = Joined(ColumnNames(inputs, outputs), ",") + "\r\n";
    for (const TruthTableRow& row : rows) out += Joined(RowCells(row), ",") + "\r\n";
    return out;
}

// The table as a Markdown table; nothing for a circuit with no inputs
// and no outputs.
std::string Markdown(const std::vector<TruthTableRow>& rows, int inputs, int outputs) {
    const std::vector<std::string> names = ColumnNames(inputs, outputs);
    if (names.empty()) return "";
    std::string out = "| " + Joined(names, " | ") + " |\n|" + Joined(std::vector<std::string>(names.size(), "---"), "|") + "|\n";
    for (const TruthTableRow& row : rows) out += "| " + Joined(RowCells(row), " | ") + " |\n";
    return out;
}

// The table as one JSON object: the file, the counts and the rows.
std::string Json(const std::string& file, const std::vector<TruthTableRow>& rows, int inputs, int outputs) {
    std::string out = "{\"file\": " + JsonString(file) + ", \"inputs\": " + std::to_string(inputs) +
                      ", \"outputs\": " + std::to_string(outputs) + ",\n  \"rows\": [";
    for (size_t r = 0; r < rows.size(); ++r)
        out += std::string(r ? ",\n    " : "\n    ") + "{\"inputs\": \"" + rows[r].inputs + "\", \"outputs\": \"" + rows[r].outputs + "\"}";
    return out + (rows.empty() ? "]}\n" : "\n  ]}\n");
}

}  // namespace

int RunTruthJob(int argc, char** argv) {
    JobArguments args;
    if (!ParseJobArguments("truth", argc, argv, {{"--format", "-f", true}}, &args)) return 2;
    if (args.help) {
        std::printf("usage: %s\n%s", TruthJobUsage, TruthHelp);
        return 0;
    }
    std::string format = "text";
    for (const auto& [name, value] : args.options) format = value;
    if (format != "text" && format != "csv" && format != "markdown" && format != "json")
        return JobUsageError("truth", "unknown format '" + format + "' (text, csv, markdown or json)");
    if (args.operands.size() != 1) return JobUsageError("truth", args.operands.empty() ? "no circuit file" : "one circuit file only");
    const std::string& file = args.operands[0];
    if (const std::string error = LoadCircuitForJob(file); !error.empty()) {
        std::fprintf(stderr, "korvane truth: %s: %s\n", QuoteOutsideText(file).c_str(), error.c_str());
        return 1;
    }
    const int inputs = CircuitInputsInUse(), outputs = CircuitOutputsInUse();
    std::string reason;
    bool written;
    if (format == "text") {
        written = WriteTruthTableOut(&reason);
    } else {
        const std::vector<TruthTableRow> rows = TruthTableRows(TruthTableText());
        written = WriteOutputFile("-", format == "csv" ? Csv(rows, inputs, outputs) : format == "markdown" ? Markdown(rows, inputs, outputs) : Json(file, rows, inputs, outputs), &reason);
    }
    if (!written) {
        std::fprintf(stderr, "korvane truth: cannot write the table: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
