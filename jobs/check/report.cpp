// SPDX-License-Identifier: MIT
// The five forms of the check's report.
#include "check/report.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

#include "machine/outside_text.h"

namespace {

// How many of the files counted (all but a student's further files) passed
// and failed.
long long CountOf(const std::vector<FileResult>& files, bool passed) {
    long long count = 0;
    for (const FileResult& file : files) count += !file.extra && file.passed == passed ? 1 : 0;
    return count;
}

// "3 clock pulses", "1 pass".
std::string Counted(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The state that led to a failure: "inputs 1=1 2=0, 1 clock pulse and 2
// passes since the case began".
std::string StateText(const CaseResult& outcome) {
    return (outcome.inputs.empty() ? std::string("no inputs") : "inputs " + outcome.inputs) + ", " +
           Counted(outcome.clocks, "clock pulse", "clock pulses") + " and " + Counted(outcome.passes, "pass", "passes") +
           " since the case began";
}

// Pins as "1=1 2=0" with the name of each that `names` names (pin k is
// names[k - 1]) after its number: "1 (a)=1 2=0".
std::string NamedPins(const std::string& pins, const std::vector<std::string>& names) {
    std::string text;
    for (size_t at = 0; at < pins.size();) {
        const size_t end = std::min(pins.find(' ', at), pins.size()), equals = pins.find('=', at);
        std::string pin = pins.substr(at, end - at);
        if (equals < end) {
            const size_t k = std::strtoul(pins.substr(at, equals - at).c_str(), nullptr, 10);
            if (k >= 1 && k <= names.size() && !names[k - 1].empty()) pin.insert(equals - at, " (" + names[k - 1] + ")");
        }
        text += (text.empty() ? "" : " ") + pin;
        at = end + 1;
    }
    return text;
}

// The whole reason of a failed case, as every form writes it: "step 3,
// line 12: inputs 1=1, 0 clock pulses and 2 passes since the case began:
// expected 1=0, got 1=1" (each pin the names name with its name: "1
// (sum)=0"), or the reason a step could not be checked.
std::string FailureText(const CaseResult& outcome, const NetlistNames& names) {
    std::string text = outcome.step ? "step " + std::to_string(outcome.step) + ", line " + std::to_string(outcome.line) + ": " : "";
    if (outcome.has_state) {
        CaseResult named = outcome;
        named.inputs = NamedPins(outcome.inputs, names.inputs);
        text += StateText(named) + ": ";
    }
    if (!outcome.reason.empty()) return text + outcome.reason;
    return text + "expected " + NamedPins(outcome.expected, names.outputs) + ", got " + NamedPins(outcome.observed, names.outputs);
}

// "2/3 points".
std::string PointsText(long long points, long long possible) {
    return std::to_string(points) + "/" + std::to_string(possible) + " points";
}

// What a result field of a case says: passed, failed, or error (the file
// was not checked at all).
const char* CaseResultWord(const FileResult& file, const CaseResult& outcome) {
    return outcome.passed ? "passed" : file.error.empty() ? "failed" : "error";
}

// ---- text ------------------------------------------------------------------

// The lines under a file: its notes, then, for a file that failed, every
// case with its points and its first failure, and the note of a case.
std::string TextCases(const FileResult& file, bool named, const NetlistNames& names) {
    std::string out;
    for (const std::string& note : file.notes) out += "      note: " + QuoteOutsideText(note) + "\n";
    for (const CaseResult& outcome : file.cases) {
        const std::string label = named ? "case " + QuoteOutsideText(outcome.name) + " " : "";
        if (!file.passed && file.error.empty()) {
            const std::string points = PointsText(outcome.points, outcome.possible);
            out += "      " + (named ? label + "(" + points + "): " : points + ": ");
            out += outcome.passed ? "passed" : outcome.hidden ? "failed" : QuoteOutsideText(FailureText(outcome, names));
            out += "\n";
        }
        if (!outcome.note.empty() && !outcome.hidden)
            out += "      note: " + (named ? "case " + QuoteOutsideText(outcome.name) + ": " : "") + QuoteOutsideText(outcome.note) + "\n";
    }
    return out;
}

// One line per file with its points, what is under it, the paths not
// checked, and the closing count.
std::string TextReport(const TestFile& tests, const CheckOutcome& outcome) {
    const bool named = tests.cases[0].line != 0;
    std::string out;
    for (const FileResult& file : outcome.files) {
        out += (file.passed ? "PASS  " : "FAIL  ") + QuoteOutsideText(file.file);
        if (!file.error.empty()) out += ": " + QuoteOutsideText(file.error);
        out += "  " + PointsText(file.points, file.possible) + "\n" + TextCases(file, named, outcome.names);
    }
    for (const SkippedPath& skipped : outcome.skipped)
        out += "SKIP  " + QuoteOutsideText(skipped.path) + ": " + QuoteOutsideText(skipped.reason) + "\n";
    const long long passed = CountOf(outcome.files, true), failed = CountOf(outcome.files, false);
    out += std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    if (!outcome.skipped.empty()) out += ", " + Counted(static_cast<long long>(outcome.skipped.size()), "path", "paths") + " not checked";
    return out + "\n";
}

// ---- CSV -------------------------------------------------------------------

// The fields as one CSV record with its CR LF.
std::string CsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) row.append(i ? "," : "").append(CsvField(fields[i]));
    return row + "\r\n";
}

// A number, or an empty cell for 0.
std::string CsvNumber(int value) { return value ? std::to_string(value) : ""; }

// One row per case; a row per note of a file and per path not checked.
std::string CsvReport(const CheckOutcome& outcome) {
    std::string out = CsvRow({"file", "student", "case", "points", "possible", "result", "step", "line", "message", "expected",
                              "observed", "inputs", "clock_pulses", "passes", "note"});
    for (const FileResult& file : outcome.files) {
        for (const std::string& note : file.notes) out += CsvRow({file.file, file.student, "", "", "", "note", "", "", note});
        for (const CaseResult& c : file.cases) {
            const bool shown = !c.passed && !c.hidden;
            const bool state = shown && c.has_state;
            out += CsvRow({file.file, file.student, c.name, std::to_string(c.points), std::to_string(c.possible), CaseResultWord(file, c),
                           shown ? CsvNumber(c.step) : "", shown ? CsvNumber(c.line) : "", shown ? FailureText(c, outcome.names) : "",
                           shown ? c.expected : "", shown ? c.observed : "", state ? c.inputs : "",
                           state ? std::to_string(c.clocks) : "", state ? std::to_string(c.passes) : "", c.hidden ? "" : c.note});
        }
    }
    for (const SkippedPath& skipped : outcome.skipped)
        out += CsvRow({skipped.path, "", "", "", "", "not checked", "", "", skipped.reason});
    return out;
}

// ---- JSON ------------------------------------------------------------------

// The code point of the valid UTF-8 sequence at text[at] and its length
// in *length; -1 when no valid sequence starts there.
long DecodeUtf8(const std::string& text, size_t at, size_t* length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t size = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (size == 0 || at + size > text.size()) return -1;
    long code = size == 1 ? lead : lead & (0x7F >> size);
    for (size_t i = 1; i < size; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return -1;
        code = code << 6 | (next & 0x3F);
    }
    static const long Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    *length = size;
    return code;
}

// "\u001b": a JSON escape of one UTF-16 unit.
std::string JsonEscape(unsigned unit) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit & 0xFFFF);
    return escape;
}

std::string JsonBool(bool value) { return value ? "true" : "false"; }

// A JSON list of strings.
std::string JsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonString(texts[i]);
    return out + "]";
}

// One case as a JSON object; a failure adds where, what and the state
// that led to it; a hidden case only its name and result.
std::string JsonCase(const CaseResult& c, const NetlistNames& names) {
    std::string out = "{\"name\": " + JsonString(c.name) + ", \"passed\": " + JsonBool(c.passed) + ", \"points\": " +
                      std::to_string(c.points) + ", \"possible\": " + std::to_string(c.possible);
    if (c.hidden) return out + ", \"hidden\": true}";
    if (!c.passed) {
        const bool values = c.reason.empty();
        out += ", \"step\": " + (c.step ? std::to_string(c.step) : "null");
        out += ", \"line\": " + (c.line ? std::to_string(c.line) : "null");
        out += ", \"expected\": " + (values ? JsonString(c.expected) : "null");
        out += ", \"observed\": " + (values ? JsonString(c.observed) : "null");
        out += ", \"reason\": " + (values ? "null" : JsonString(c.reason));
        out += ", \"inputs\": " + (c.has_state ? JsonString(c.inputs) : "null");
        out += ", \"clock_pulses\": " + (c.has_state ? std::to_string(c.clocks) : "null");
        out += ", \"passes\": " + (c.has_state ? std::to_string(c.passes) : "null");
        out += ", \"message\": " + JsonString(FailureText(c, names));
    }
    if (!c.note.empty()) out += ", \"note\": " + JsonString(c.note);
    return out + "}";
}

// One file as a JSON object with its cases.
std::string JsonFile(const FileResult& file, const NetlistNames& names) {
    std::string out = "    {\"file\": " + JsonString(file.file) + ", \"passed\": " + JsonBool(file.passed) +
                      ", \"points\": " + std::to_string(file.points) + ", \"possible\": " + std::to_string(file.possible) +
                      ", \"error\": " + (file.error.empty() ? "null" : JsonString(file.error));
    if (!file.student.empty()) out += ", \"student\": " + JsonString(file.student);
    if (file.extra) out += ", \"counted\": false";
    if (!file.notes.empty()) out += ", \"notes\": " + JsonStrings(file.notes);
    out += ",\n     \"cases\": [";
    for (size_t i = 0; i < file.cases.size(); ++i) out += (i ? ",\n       " : "") + JsonCase(file.cases[i], names);
    return out + "]}";
}

// The one object of the JSON report; with names, their lists for the
// circuit inputs and outputs.
std::string JsonReport(const CheckOutcome& outcome) {
    std::string out = "{\"passed\": " + std::to_string(CountOf(outcome.files, true)) + ", \"failed\": " +
                      std::to_string(CountOf(outcome.files, false)) + ", \"not_checked\": " + std::to_string(outcome.skipped.size());
    if (!outcome.names.inputs.empty() || !outcome.names.outputs.empty())
        out += ",\n  \"names\": " + JsonNames(outcome.names);
    out += ",\n  \"files\": [";
    for (size_t i = 0; i < outcome.files.size(); ++i) out += (i ? ",\n" : "\n") + JsonFile(outcome.files[i], outcome.names);
    out += outcome.files.empty() ? "],\n  \"skipped\": [" : "\n  ],\n  \"skipped\": [";
    for (size_t i = 0; i < outcome.skipped.size(); ++i)
        out += std::string(i ? ",\n" : "\n") + "    {\"path\": " + JsonString(outcome.skipped[i].path) + ", \"reason\": " +
               JsonString(outcome.skipped[i].reason) + "}";
    return out + (outcome.skipped.empty() ? "]}\n" : "\n  ]}\n");
}

// ---- JUnit XML -------------------------------------------------------------

// Text for XML content and attributes: control characters and bytes that
// are no UTF-8 made visible ("\e", "\xff"), U+FFFE and U+FFFF (which XML
// 1.0 forbids) written "\uFFFE" and "\uFFFF", and the five markup
// characters as entities.
std::string XmlText(const std::string& text) {
    const std::string safe = QuoteOutsideText(text);
    std::string out;
    for (size_t at = 0; at < safe.size(); ++at) {
        const char c = safe[at];
        if (safe.compare(at, 2, "\xEF\xBF") == 0 && at + 2 < safe.size() && (safe[at + 2] == '\xBE' || safe[at + 2] == '\xBF')) {
            out += safe[at + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
            at += 2;
            continue;
        }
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

// A classname a CI server shows whole: the file's name with each point,
// which such servers take to part a package from a class, as "_".
std::string ClassName(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (c == '.') c = '_';
    return XmlText(name);
}

// A property element.
std::string Property(const std::string& name, const std::string& value) {
    return "<property name=\"" + XmlText(name) + "\" value=\"" + XmlText(value) + "\"/>";
}

// One testcase with its points as properties, and a failure (or, for a
// file that was not checked, an error) whose message says it once.
std::string JunitCase(const FileResult& file, const CaseResult& c, const NetlistNames& names) {
    std::string out = "    <testcase classname=\"" + ClassName(file.file) + "\" name=\"" + XmlText(c.name) + "\">\n      <properties>" +
                      Property("points", std::to_string(c.points)) + Property("possible", std::to_string(c.possible)) +
                      "</properties>\n";
    if (!c.passed) {
        const bool error = !file.error.empty();
        const std::string message = c.hidden ? "failed" : error ? file.error : FailureText(c, names);
        out += std::string("      <") + (error ? "error" : "failure") + " message=\"" + XmlText(message) + "\" type=\"" +
               (error ? "not checked" : "check") + "\"/>\n";
    }
    if (!c.note.empty() && !c.hidden) out += "      <system-out>" + XmlText(c.note) + "</system-out>\n";
    return out + "    </testcase>\n";
}

// One testsuite per file inside testsuites, with the counts and the
// file's points as properties; the paths not checked as skipped cases of
// a suite of their own.
std::string JunitReport(const CheckOutcome& outcome) {
    long long cases = 0, failures = 0, errors = 0;
    std::string suites;
    for (const FileResult& file : outcome.files) {
        long long failed = 0;
        for (const CaseResult& c : file.cases) failed += c.passed ? 0 : 1;
        const long long file_errors = file.error.empty() ? 0 : failed;
        const long long file_failures = file.error.empty() ? failed : 0;
        cases += static_cast<long long>(file.cases.size());
        failures += file_failures;
        errors += file_errors;
        suites += "  <testsuite name=\"" + XmlText(file.file) + "\" tests=\"" + std::to_string(file.cases.size()) + "\" failures=\"" +
                  std::to_string(file_failures) + "\" errors=\"" + std::to_string(file_errors) + "\" skipped=\"0\">\n    <properties>" +
                  Property("points", std::to_string(file.points)) + Property("possible", std::to_string(file.possible));
        if (!file.student.empty()) suites += Property("student", file.student);
        for (const std::string& note : file.notes) suites += Property("note", note);
        suites += "</properties>\n";
        for (const CaseResult& c : file.cases) suites += JunitCase(file, c, outcome.names);
        suites += "  </testsuite>\n";
    }
    const size_t skipped = outcome.skipped.size();
    if (skipped) {
        suites += "  <testsuite name=\"not checked\" tests=\"" + std::to_string(skipped) + "\" failures=\"0\" errors=\"0\" skipped=\"" +
                  std::to_string(skipped) + "\">\n";
        for (const SkippedPath& path : outcome.skipped)
            suites += "    <testcase classname=\"not checked\" name=\"" + XmlText(path.path) + "\">\n      <skipped message=\"" +
                      XmlText(path.reason) + "\"/>\n    </testcase>\n";
        suites += "  </testsuite>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"korvane check\" tests=\"" +
           std::to_string(cases + static_cast<long long>(skipped)) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
           std::to_string(errors) + "\" skipped=\"" + std::to_string(skipped) + "\">\n" + suites + "</testsuites>\n";
}

// ---- the autograders' results file ----------------------------------------

// The results of one file as the results file of course autograders: the
// score and its most, what went wrong, and a test per case (a hidden one
// without its output).
std::string GradescopeFile(const FileResult& file, const NetlistNames& names) {
    std::string output = file.error.empty() ? "" : file.error;
    for (const std::string& note : file.notes) output += (output.empty() ? "" : "\n") + note;
    std::string out = "{\"score\": " + std::to_string(file.points) + ", \"max_score\": " + std::to_string(file.possible) +
                      ", \"output\": " + JsonString(output) + ", \"extra_data\": {\"file\": " + JsonString(file.file) +
                      (file.student.empty() ? "" : ", \"student\": " + JsonString(file.student)) + "}, \"tests\": [";
    for (size_t i = 0; i < file.cases.size(); ++i) {
        const CaseResult& c = file.cases[i];
        std::string said = c.hidden || c.passed ? "" : file.error.empty() ? FailureText(c, names) : file.error;
        if (!c.hidden && !c.note.empty()) said += (said.empty() ? "" : "\n") + c.note;
        out += std::string(i ? ", " : "") + "{\"name\": " + JsonString(c.name) + ", \"score\": " + std::to_string(c.points) +
               ", \"max_score\": " + std::to_string(c.possible) + ", \"status\": " + (c.passed ? "\"passed\"" : "\"failed\"") +
               ", \"output\": " + JsonString(said) + "}";
    }
    return out + "]}\n";
}

// One results object a line, for each file (or student) in order.
std::string GradescopeReport(const CheckOutcome& outcome) {
    std::string out;
    for (const FileResult& file : outcome.files)
        if (!file.extra) out += GradescopeFile(file, outcome.names);
    return out;
}

// The names of pins 1.. as a JSON list, null for a pin without one.
std::string JsonNameList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t k = 0; k < names.size(); ++k) out += (k ? ", " : "") + (names[k].empty() ? "null" : JsonString(names[k]));
    return out + "]";
}

}  // namespace

std::string CsvField(const std::string& text) {
    std::string safe = QuoteOutsideText(text);
    const bool formula = !safe.empty() && (safe[0] == '=' || safe[0] == '+' || safe[0] == '-' || safe[0] == '@');
    if (formula) safe.insert(0, "'");
    if (!formula && safe.find_first_of(",\"") == std::string::npos && (safe.empty() || (safe.front() != ' ' && safe.back() != ' ')))
        return safe;
    std::string quoted = "\"";
    for (const char c : safe) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string JsonNames(const NetlistNames& names) {
    return "{\"inputs\": " + JsonNameList(names.inputs) + ", \"outputs\": " + JsonNameList(names.outputs) + "}";
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (size_t at = 0, length = 1; at < text.size(); at += length) {
        length = 1;
        const long code = DecodeUtf8(text, at, &length);
        if (code < 0) out += JsonEscape(0xDC00 | static_cast<unsigned char>(text[at]));
        else if (code == '"' || code == '\\') out += std::string("\\") + static_cast<char>(code);
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029) out += JsonEscape(static_cast<unsigned>(code));
        else out.append(text, at, length);
    }
    return out + "\"";
}

bool ReportFormatNamed(const std::string& name, ReportFormat* format) {
    if (name == "text") *format = ReportFormat::Text;
    else if (name == "csv") *format = ReportFormat::Csv;
    else if (name == "json") *format = ReportFormat::Json;
    else if (name == "junit") *format = ReportFormat::Junit;
    else if (name == "gradescope") *format = ReportFormat::Gradescope;
    else return false;
    return true;
}

std::string FormatReport(ReportFormat format, const TestFile& tests, const CheckOutcome& outcome) {
    switch (format) {
    case ReportFormat::Text: return TextReport(tests, outcome);
    case ReportFormat::Csv: return CsvReport(outcome);
    case ReportFormat::Json: return JsonReport(outcome);
    case ReportFormat::Junit: return JunitReport(outcome);
    case ReportFormat::Gradescope: return GradescopeReport(outcome);
    }
    return "";
}

