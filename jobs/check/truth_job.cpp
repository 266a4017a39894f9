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
#include "names/names_file.h"

const char TruthJobUsage[] = "korvane truth [--format text|csv|markdown|json] [--names FILE] FILE";

namespace {

const char TruthHelp[] =
    "Writes the truth table of the circuit file FILE on standard output, as the Truth command\n"
    "computes it on the circuit as loaded (one clock pulse and a settling pass per row).\n\n"
    "  --format FORMAT   text (default: byte for byte what the Truth command writes, heading\n"
    "                    included), csv, markdown or json\n"
    "  --names FILE      FILE is the names file of 'korvane import --names': the csv and markdown\n"
    "                    columns are named 'in3 (cin)', the json gets the names as \"names\"\n"
    "  --help, -h        print this text and exit\n\n"
    "Digits go highest number first, as the Truth command writes them. Exit status: 0 written,\n"
    "1 the file could not be read, 2 a usage error.\n";

// "in3", or with the netlist's name of pin k (pin k is names[k - 1])
// "in3 (cin)".
std::string ColumnName(const char* side, int k, const std::vector<std::string>& names) {
    const std::string column = side + std::to_string(k);
    const size_t at = static_cast<size_t>(k - 1);
    return at < names.size() && !names[at].empty() ? column + " (" + names[at] + ")" : column;
}

// The column names: "in3", ... "in1", then "out2", ... "out1", each with
// its netlist name where `names` gives one.
std::vector<std::string> ColumnNames(int inputs, int outputs, const NetlistNames& names) {
    std::vector<std::string> columns;
    for (int k = inputs; k >= 1; --k) columns.push_back(ColumnName("in", k, names.inputs));
    for (int k = outputs; k >= 1; --k) columns.push_back(ColumnName("out", k, names.outputs));
    return columns;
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
std::string Csv(const std::vector<TruthTableRow>& rows, int inputs, int outputs, const NetlistNames& names) {
    std::vector<std::string> columns = ColumnNames(inputs, outputs, names);
    for (std::string& column : columns) column = CsvField(column);
    std::string out = Joined(columns, ",") + "\r\n";
    for (const TruthTableRow& row : rows) out += Joined(RowCells(row), ",") + "\r\n";
    return out;
}

// A column name as a Markdown table cell: made safe to show, each '|' and
// '\\' (which would end the cell or escape what follows) after a '\\'.
std::string MarkdownCell(const std::string& text) {
    std::string cell;
    for (const char c : QuoteOutsideText(text)) cell += c == '|' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return cell;
}

// The table as a Markdown table; nothing for a circuit with no inputs
// and no outputs.
std::string Markdown(const std::vector<TruthTableRow>& rows, int inputs, int outputs, const NetlistNames& names) {
    std::vector<std::string> columns = ColumnNames(inputs, outputs, names);
    if (columns.empty()) return "";
    for (std::string& column : columns) column = MarkdownCell(column);
    std::string out = "| " + Joined(columns, " | ") + " |\n|" + Joined(std::vector<std::string>(columns.size(), "---"), "|") + "|\n";
    for (const TruthTableRow& row : rows) out += "| " + Joined(RowCells(row), " | ") + " |\n";
    return out;
}

// The table as one JSON object: the file, the counts, the names (when
// given) and the rows.
std::string Json(const std::string& file, const std::vector<TruthTableRow>& rows, int inputs, int outputs, const NetlistNames& names) {
    std::string out = "{\"file\": " + JsonString(file) + ", \"inputs\": " + std::to_string(inputs) +
                      ", \"outputs\": " + std::to_string(outputs);
    if (!names.inputs.empty() || !names.outputs.empty()) out += ",\n  \"names\": " + JsonNames(names);
    out += ",\n  \"rows\": [";
    for (size_t r = 0; r < rows.size(); ++r)
        out += std::string(r ? ",\n    " : "\n    ") + "{\"inputs\": \"" + rows[r].inputs + "\", \"outputs\": \"" + rows[r].outputs + "\"}";
    return out + (rows.empty() ? "]}\n" : "\n  ]}\n");
}

}  // namespace

int RunTruthJob(int argc, char** argv) {
    JobArguments args;
    if (!ParseJobArguments("truth", argc, argv, {{"--format", "-f", true}, {"--names", nullptr, true}}, &args)) return 2;
    if (args.help) {
        std::printf("usage: %s\n%s", TruthJobUsage, TruthHelp);
        return 0;
    }
    std::string format = "text", names_file;
    for (const auto& [name, value] : args.options) {
        if (name == "--names" && value.empty()) return JobUsageError("truth", "--names needs a file name, not ''");
        (name == "--format" ? format : names_file) = value;
    }
    if (format != "text" && format != "csv" && format != "markdown" && format != "json")
        return JobUsageError("truth", "unknown format '" + format + "' (text, csv, markdown or json)");
    if (args.operands.size() != 1) return JobUsageError("truth", args.operands.empty() ? "no circuit file" : "one circuit file only");
    const std::string& file = args.operands[0];
    NetlistNames names;
    if (std::string why; !names_file.empty() && !ReadNamesFile(names_file, &names, &why)) {
        std::fprintf(stderr, "korvane truth: %s\n", why.c_str());
        return 2;
    }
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
        const std::string out = format == "csv"        ? Csv(rows, inputs, outputs, names)
                                : format == "markdown" ? Markdown(rows, inputs, outputs, names)
                                                       : Json(file, rows, inputs, outputs, names);
        written = WriteOutputFile("-", out, &reason);
    }
    if (!written) {
        std::fprintf(stderr, "korvane truth: cannot write the table: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
