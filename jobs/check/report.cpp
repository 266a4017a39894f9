// SPDX-License-Identifier: MIT
// The four forms of the check's report.
#include "check/report.h"

#include <cstdio>

#include "machine/outside_text.h"

namespace {

// How many of the files passed.
int PassedCount(const std::vector<FileResult>& files) {
    int passed = 0;
    for (const FileResult& file : files) passed += file.passed ? 1 : 0;
    return passed;
}

// "step 3, line 12: expected 1 0, got 1 1", or the reason a step could not
// be checked.
std::string FailureText(const CaseResult& outcome) {
    std::string where = outcome.step ? "step " + std::to_string(outcome.step) + ", line " + std::to_string(outcome.line) + ": " : "";
    if (!outcome.reason.empty()) return where + QuoteOutsideText(outcome.reason);
    return where + "expected " + outcome.expected + ", got " + outcome.observed;
}

// ---- text ------------------------------------------------------------------

// One line per file, the first failure of each failing case below it,
// and the closing count.
std::string TextReport(const TestFile& tests, const std::vector<FileResult>& files) {
    const bool named = tests.cases[0].line != 0;
    std::string out;
    for (const FileResult& file : files) {
        out += (file.passed ? "PASS  " : "FAIL  ") + QuoteOutsideText(file.file);
        if (!file.error.empty()) {
            out += ": " + file.error + "\n";
            continue;
        }
        out += "  " + std::to_string(file.points) + "/" + std::to_string(file.possible) + " points\n";
        for (const CaseResult& outcome : file.cases) {
            if (outcome.passed) continue;
            out += "      " + (named ? "case " + QuoteOutsideText(outcome.name) + ": " : "") + FailureText(outcome) + "\n";
        }
    }
    out += std::to_string(PassedCount(files)) + " passed, " + std::to_string(files.size() - PassedCount(files)) + " failed\n";
    return out;
}

// ---- CSV -------------------------------------------------------------------

// A field quoted as CSV needs it (a comma, a quote, blanks at an end),
// its control characters made visible first.
std::string CsvField(const std::string& text) {
    const std::string safe = QuoteOutsideText(text);
    if (safe.find_first_of(",\"") == std::string::npos && (safe.empty() || (safe.front() != ' ' && safe.back() != ' '))) return safe;
    std::string quoted = "\"";
    for (const char c : safe) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The fields as one CSV record with its CR LF.
std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) row.append(i ? "," : "").append(CsvField(fields[i]));
    return row + "\r\n";
}

// A header, then one row per file and case.
std::string CsvReport(const std::vector<FileResult>& files) {
    std::string out = CsvRow({"file", "passed", "points", "possible", "case", "case_passed", "line", "expected", "observed", "message"});
    for (const FileResult& file : files)
        for (const CaseResult& outcome : file.cases)
            out += CsvRow({file.file, file.passed ? "true" : "false", std::to_string(file.points), std::to_string(file.possible),
                           outcome.name, outcome.passed ? "true" : "false", outcome.line ? std::to_string(outcome.line) : "",
                           outcome.expected, outcome.observed, outcome.reason});
    return out;
}

// ---- JSON ------------------------------------------------------------------

// A JSON string of the text: valid UTF-8 with no control character, quotes
// and backslashes escaped.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : QuoteOutsideText(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One case as a JSON object; a failure adds where and what.
std::string JsonCase(const CaseResult& outcome) {
    std::string out = "{\"name\": " + JsonString(outcome.name) + ", \"passed\": " + (outcome.passed ? "true" : "false") +
                      ", \"points\": " + std::to_string(outcome.points);
    if (!outcome.passed) {
        out += ", \"step\": " + (outcome.step ? std::to_string(outcome.step) : "null");
        out += ", \"line\": " + (outcome.line ? std::to_string(outcome.line) : "null");
        out += ", \"expected\": " + (outcome.reason.empty() ? JsonString(outcome.expected) : "null");
        out += ", \"observed\": " + (outcome.reason.empty() ? JsonString(outcome.observed) : "null");
        out += ", \"reason\": " + (outcome.reason.empty() ? "null" : JsonString(outcome.reason));
    }
    return out + "}";
}

// One file as a JSON object with its cases.
std::string JsonFile(const FileResult& file) {
    std::string out = "    {\"file\": " + JsonString(file.file) + ", \"passed\": " + (file.passed ? "true" : "false") +
                      ", \"points\": " + std::to_string(file.points) + ", \"possible\": " + std::to_string(file.possible) +
                      ", \"error\": " + (file.error.empty() ? "null" : JsonString(file.error)) + ",\n     \"cases\": [";
    for (size_t i = 0; i < file.cases.size(); ++i) out += (i ? ",\n       " : "") + JsonCase(file.cases[i]);
    return out + "]}";
}

// The one object of the JSON report.
std::string JsonReport(const std::vector<FileResult>& files) {
    const int passed = PassedCount(files);
    std::string out = "{\"passed\": " + std::to_string(passed) + ", \"failed\": " + std::to_string(files.size() - passed) +
                      ",\n  \"files\": [";
    for (size_t i = 0; i < files.size(); ++i) out += (i ? ",\n" : "\n") + JsonFile(files[i]);
    return out + (files.empty() ? "]}\n" : "\n  ]}\n");
}

// ---- JUnit XML -------------------------------------------------------------

// Text for XML content and attributes: the five markup characters as
// entities, and no character XML 1.0 forbids.
std::string XmlText(const std::string& text) {
    std::string out;
    for (const char c : QuoteOutsideText(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// One testcase: empty when it passed, a failure or (for a file that could
// not be read) an error with the message.
std::string JunitCase(const FileResult& file, const CaseResult& outcome) {
    std::string out = "    <testcase classname=\"" + XmlText(file.file) + "\" name=\"" + XmlText(outcome.name) + "\"";
    if (outcome.passed) return out + "/>\n";
    const char* kind = file.error.empty() ? "failure" : "error";
    const std::string message = file.error.empty() ? FailureText(outcome) : file.error;
    return out + ">\n      <" + kind + " message=\"" + XmlText(message) + "\">" + XmlText(message) + "</" + kind + ">\n    </testcase>\n";
}

// One testsuite per file inside testsuites, with the counts.
std::string JunitReport(const std::vector<FileResult>& files) {
    int cases = 0, failures = 0, errors = 0;
    std::string suites;
    for (const FileResult& file : files) {
        int failed = 0;
        for (const CaseResult& outcome : file.cases) failed += outcome.passed ? 0 : 1;
        const int file_errors = file.error.empty() ? 0 : static_cast<int>(file.cases.size());
        const int file_failures = file.error.empty() ? failed : 0;
        cases += static_cast<int>(file.cases.size());
        failures += file_failures;
        errors += file_errors;
        suites += "  <testsuite name=\"" + XmlText(file.file) + "\" tests=\"" + std::to_string(file.cases.size()) +
                  "\" failures=\"" + std::to_string(file_failures) + "\" errors=\"" + std::to_string(file_errors) + "\">\n";
        for (const CaseResult& outcome : file.cases) suites += JunitCase(file, outcome);
        suites += "  </testsuite>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"korvane check\" tests=\"" + std::to_string(cases) +
           "\" failures=\"" + std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\">\n" + suites +
           "</testsuites>\n";
}

}  // namespace

bool ReportFormatNamed(const std::string& name, ReportFormat* format) {
    if (name == "text") *format = ReportFormat::Text;
    else if (name == "csv") *format = ReportFormat::Csv;
    else if (name == "json") *format = ReportFormat::Json;
    else if (name == "junit") *format = ReportFormat::Junit;
    else return false;
    return true;
}

std::string FormatReport(ReportFormat format, const TestFile& tests, const std::vector<FileResult>& files) {
    switch (format) {
    case ReportFormat::Text: return TextReport(tests, files);
    case ReportFormat::Csv: return CsvReport(files);
    case ReportFormat::Json: return JsonReport(files);
    case ReportFormat::Junit: return JunitReport(files);
    }
    return "";
}
