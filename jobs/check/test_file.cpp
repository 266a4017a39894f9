// SPDX-License-Identifier: MIT
// The test file reader: lines cut into words, each line one step, every
// mistake reported with its line and column before anything runs.
#include "check/test_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/outside_text.h"

namespace {

// One word of a line: its text and its column (in characters, from 1).
struct Word {
    std::string text;
    int column;
};

// The parse in progress.
struct Parser {
    std::string path;
    bool placeholders;
    TestFile* file;
    std::string* error;
    int line = 0;
    bool explicit_cases = false;   // a case line has been seen
    TestStep* open_truth = nullptr;   // the truth step whose rows may follow
};

// Sets the error at the current line and `column`; returns false.
bool Fail(Parser& p, int column, const std::string& what) {
    *p.error = QuoteOutsideText(p.path) + ":" + std::to_string(p.line) + ":" + std::to_string(column) + ": " + what;
    return false;
}

// The words of a line up to its comment, each with its column, counted
// as the line is walked once (a UTF-8 continuation byte adds no column).
std::vector<Word> SplitWords(const std::string& line) {
    std::vector<Word> words;
    int column = 1;
    size_t at = 0;
    auto step = [&] {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) != 0x80) ++column;
        ++at;
    };
    while (at < line.size() && line[at] != '#') {
        if (line[at] == ' ' || line[at] == '\t') {
            step();
            continue;
        }
        const size_t start = at;
        const int start_column = column;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '#') step();
        words.push_back({line.substr(start, at - start), start_column});
    }
    return words;
}

// The column of byte offset `at` of a UTF-8 line: characters before it, plus 1.
int ColumnOf(const std::string& line, size_t at) {
    int column = 1;
    for (size_t i = 0; i < at && i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    return column;
}

// The first byte of the line that is no text (a control character other
// than a tab, or no UTF-8), or npos.
size_t FirstBadByte(const std::string& line) {
    const std::string quoted = QuoteOutsideText(line);
    if (quoted == line) return std::string::npos;
    size_t at = 0;
    while (at < line.size() && at < quoted.size() && line[at] == quoted[at]) ++at;
    return at;
}

// A whole number of at most 7 digits from 0 to TestNumberMax; -1 otherwise.
int SmallNumber(const std::string& text) {
    if (text.empty() || text.size() > 7) return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= TestNumberMax ? value : -1;
}

// 0, 1, or AnyValue for "x" when any is allowed; -2 for anything else.
int BitValue(const std::string& text, bool any) {
    if (text == "0" || text == "1") return text[0] - '0';
    if (any && (text == "x" || text == "X")) return AnyValue;
    return -2;
}

// The case the next step joins: the last one, or the one case of a file
// without case lines, made when first needed.
TestCase& CurrentCase(Parser& p) {
    if (p.file->cases.empty()) p.file->cases.push_back(TestCase{});
    return p.file->cases.back();
}

// One value word of inputs or expect: "V", or "K=V" (K from 1).
bool ParseValue(Parser& p, const Word& word, size_t index, TestStep* step, const char* what) {
    const bool any = step->kind == StepKind::Expect;
    const std::string values = any ? "0, 1 or x" : "0 or 1";
    const size_t equals = word.text.find('=');
    const bool by_number = equals != std::string::npos;
    if (index > 0 && by_number != step->by_number)
        return Fail(p, word.column, std::string("expected every ") + what + " as a value or every one as NUMBER=VALUE, not both");
    step->by_number = by_number;
    int number = static_cast<int>(index) + 1;
    if (by_number) {
        number = SmallNumber(word.text.substr(0, equals));
        if (number < 1) return Fail(p, word.column, std::string("expected an ") + what + " number from 1 before '='");
    }
    const int value = BitValue(by_number ? word.text.substr(equals + 1) : word.text, any);
    if (value == -2)
        return Fail(p, word.column + (by_number ? static_cast<int>(equals) + 1 : 0),
                    "expected " + values + ", found '" + word.text.substr(by_number ? equals + 1 : 0) + "'");
    step->values.push_back({number, value});
    return true;
}

// The values of an inputs or expect line; a bare expect is a placeholder
// when those are taken.
bool ParseValues(Parser& p, const std::vector<Word>& words, TestStep* step) {
    const bool expect = step->kind == StepKind::Expect;
    const char* what = expect ? "output" : "input";
    if (words.size() == 1) {
        if (expect && p.placeholders) {
            step->placeholder = true;
            return true;
        }
        return Fail(p, words[0].column + static_cast<int>(words[0].text.size()) + 1,
                    std::string("expected ") + (expect ? "output values (0, 1 or x)" : "input values (0 or 1)") +
                        " after " + words[0].text);
    }
    for (size_t i = 1; i < words.size(); ++i)
        if (!ParseValue(p, words[i], i - 1, step, what)) return false;
    return true;
}

// The count of an evaluate, settle or clock line (when none is written:
// 1, or SettlePassesDefault for settle).
bool ParseCount(Parser& p, const std::vector<Word>& words, TestStep* step) {
    if (words.size() > 2) return Fail(p, words[2].column, "expected the end of the line after " + words[0].text + " " + words[1].text);
    if (step->kind == StepKind::Settle) step->count = SettlePassesDefault;
    if (words.size() == 1) return true;
    step->count = SmallNumber(words[1].text);
    if (step->count < 1)
        return Fail(p, words[1].column, "expected a count from 1 to " + std::to_string(TestNumberMax) + ", found '" + words[1].text + "'");
    return true;
}

// The number in binary, `width` digits, highest first.
std::string Binary(int number, int width) {
    std::string digits(static_cast<size_t>(width), '0');
    for (int b = 0; b < width; ++b)
        if (number & (1 << b)) digits[static_cast<size_t>(width - 1 - b)] = '1';
    return digits;
}

// True when every character is 0 or 1 (or x, with any).
bool DigitsOnly(const std::string& text, bool any) {
    for (const char c : text)
        if (c != '0' && c != '1' && !(any && (c == 'x' || c == 'X'))) return false;
    return true;
}

// The two groups of a row: "IN OUT" ("-" for an empty group) or
// "Inputs: IN Outputs: OUT" as the Truth command writes it.
bool RowGroups(const std::vector<Word>& words, Word* in, Word* out) {
    if (words.size() == 2 && words[0].text != "Inputs:") {
        *in = words[0];
        *out = words[1];
        if (in->text == "-") in->text.clear();
        if (out->text == "-") out->text.clear();
        return true;
    }
    if (words.empty() || words[0].text != "Inputs:") return false;
    size_t at = 1;
    *in = {"", words[0].column + 8};
    if (at < words.size() && words[at].text != "Outputs:") *in = words[at++];
    if (at >= words.size() || words[at].text != "Outputs:") return false;
    *out = {"", words[at].column + 9};
    if (++at < words.size()) *out = words[at++];
    return at == words.size();
}

// One row of the open truth step: its groups, their digits and widths, and
// its place in counting order.
bool ParseRow(Parser& p, const std::vector<Word>& words) {
    Word in, out;
    if (!RowGroups(words, &in, &out))
        return Fail(p, words[0].column, "expected a truth table row: input digits, a blank, output digits");
    if (!DigitsOnly(in.text, false)) return Fail(p, in.column, "expected input digits 0 or 1, found '" + in.text + "'");
    if (!DigitsOnly(out.text, true)) return Fail(p, out.column, "expected output digits 0, 1 or x, found '" + out.text + "'");
    std::vector<TruthRow>& rows = p.open_truth->rows;
    if (in.text.size() > 15) return Fail(p, in.column, "expected at most 15 input digits (the Truth command writes no rows for more)");
    if (!rows.empty() && in.text.size() != rows[0].inputs.size())
        return Fail(p, in.column, "expected " + std::to_string(rows[0].inputs.size()) + " input digits, as in the first row");
    if (!rows.empty() && out.text.size() != rows[0].outputs.size())
        return Fail(p, out.column, "expected " + std::to_string(rows[0].outputs.size()) + " output digits, as in the first row");
    const std::string want = Binary(static_cast<int>(rows.size()), static_cast<int>(in.text.size()));
    if (in.text != want || rows.size() >> in.text.size() != 0)
        return Fail(p, in.column, "expected the row " + (want.empty() ? "-" : want) + " here: the rows count up from all zeros, one for each combination");
    rows.push_back({in.text, out.text, p.line});
    return true;
}

// A truth step's rows are complete: one for every combination of its inputs.
bool CloseTruth(Parser& p) {
    TestStep* truth = p.open_truth;
    p.open_truth = nullptr;
    if (!truth || truth->placeholder || truth->rows.empty()) return true;
    const size_t expected = size_t{1} << truth->rows[0].inputs.size();
    if (truth->rows.size() == expected) return true;
    p.line = truth->line;
    return Fail(p, truth->column, "expected " + std::to_string(expected) + " rows for " +
                                      std::to_string(truth->rows[0].inputs.size()) + " inputs; found " +
                                      std::to_string(truth->rows.size()));
}

// A truth line, or "truth settled": its rows follow on the lines below.
bool ParseTruth(Parser& p, const std::vector<Word>& words, TestStep* step) {
    step->settled = words.size() > 1 && words[1].text == "settled";
    const size_t end = step->settled ? 2 : 1;
    if (words.size() > end)
        return Fail(p, words[end].column, std::string("expected the end of the line after ") + (step->settled ? "truth settled" : "truth") +
                                              " (or 'truth settled'): its rows follow on the lines below");
    p.open_truth = step;
    return true;
}

// A case line: the rest of the line, trimmed, is its name.
bool ParseCaseLine(Parser& p, const std::string& line, const std::vector<Word>& words) {
    if (!p.explicit_cases && !p.file->cases.empty())
        return Fail(p, words[0].column, "expected no steps or points before the first case: a file with cases starts with one");
    const size_t start = line.find("case") + 4;
    size_t end = line.find('#', start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
    if (name.empty()) return Fail(p, words[0].column + 4, "expected the name of the case after case");
    p.explicit_cases = true;
    TestCase added;
    added.name = name;
    added.line = p.line;
    p.file->cases.push_back(added);
    return true;
}

// A points line: the weight of the case it stands in.
bool ParsePoints(Parser& p, const std::vector<Word>& words) {
    const int points = words.size() == 2 ? SmallNumber(words[1].text) : -1;
    if (points < 0)
        return Fail(p, words.size() > 1 ? words[1].column : words[0].column + 7,
                    "expected one whole number from 0 to " + std::to_string(TestNumberMax) + " after points");
    CurrentCase(p).points = points;
    return true;
}

// A hidden line: the case it stands in shows only its name and result.
bool ParseHidden(Parser& p, const std::vector<Word>& words) {
    if (words.size() > 1) return Fail(p, words[1].column, "expected the end of the line after hidden");
    CurrentCase(p).hidden = true;
    return true;
}

// A continue line: in a later case, before its first step.
bool ParseContinue(Parser& p, const std::vector<Word>& words) {
    if (words.size() > 1) return Fail(p, words[1].column, "expected the end of the line after continue");
    if (!p.explicit_cases) return Fail(p, words[0].column, "expected continue inside a case, after its case line");
    if (p.file->cases.size() == 1) return Fail(p, words[0].column, "expected continue in a later case: the first case has none to continue");
    if (!CurrentCase(p).steps.empty()) return Fail(p, words[0].column, "expected continue before the first step of its case");
    CurrentCase(p).continues = true;
    return true;
}

// A line of one of the six steps, added to the current case.
bool ParseStep(Parser& p, const std::vector<Word>& words) {
    const std::string& key = words[0].text;
    TestStep step;
    step.line = p.line;
    step.column = words[0].column;
    if (key == "inputs") step.kind = StepKind::Inputs;
    else if (key == "evaluate") step.kind = StepKind::Evaluate;
    else if (key == "settle") step.kind = StepKind::Settle;
    else if (key == "clock") step.kind = StepKind::Clock;
    else if (key == "expect") step.kind = StepKind::Expect;
    else if (key == "truth") step.kind = StepKind::Truth;
    else return Fail(p, words[0].column, "expected a step (inputs, evaluate, settle, clock, expect, truth, case, points, hidden or continue), found '" + key + "'");
    TestCase& current = CurrentCase(p);
    current.steps.push_back(step);
    TestStep* added = &current.steps.back();
    switch (step.kind) {
    case StepKind::Inputs:
    case StepKind::Expect: return ParseValues(p, words, added);
    case StepKind::Evaluate:
    case StepKind::Settle:
    case StepKind::Clock: return ParseCount(p, words, added);
    case StepKind::Truth: return ParseTruth(p, words, added);
    }
    return true;
}

// True when a line beginning with word is a truth table row.
bool IsRowStart(const std::string& word) {
    return word == "Inputs:" || word == "-" || word[0] == '0' || word[0] == '1' || word[0] == 'x' || word[0] == 'X';
}

// One line of the file: text, then a row, a case, points, continue or a step.
bool ParseLine(Parser& p, const std::string& line) {
    if (const size_t bad = FirstBadByte(line); bad != std::string::npos)
        return Fail(p, ColumnOf(line, bad), "expected UTF-8 text, found the byte " + QuoteOutsideText(line.substr(bad, 1)));
    const std::vector<Word> words = SplitWords(line);
    if (words.empty()) return true;
    if (p.open_truth && IsRowStart(words[0].text)) return ParseRow(p, words);
    if (IsRowStart(words[0].text))
        return Fail(p, words[0].column, "expected a step; a truth table row belongs below a truth line");
    if (!CloseTruth(p)) return false;
    const std::string& key = words[0].text;
    if (key == "case") return ParseCaseLine(p, line, words);
    if (key == "points") return ParsePoints(p, words);
    if (key == "continue") return ParseContinue(p, words);
    if (key == "hidden") return ParseHidden(p, words);
    return ParseStep(p, words);
}

// The last checks once every line is read.
bool FinishFile(Parser& p) {
    if (!CloseTruth(p)) return false;
    for (const TestCase& c : p.file->cases) {
        if (!c.steps.empty()) continue;
        p.line = c.line;
        return Fail(p, 1, c.line ? "expected a step in the case '" + QuoteOutsideText(c.name) + "'" : "expected a step");
    }
    for (TestCase& c : p.file->cases)
        for (TestStep& s : c.steps)
            if (s.kind == StepKind::Truth && s.rows.empty() && !s.placeholder) {
                if (p.placeholders) {
                    s.placeholder = true;
                    continue;
                }
                p.line = s.line;
                return Fail(p, s.column + 5, "expected the rows of the truth table on the lines after truth");
            }
    if (p.file->cases.empty()) {
        p.line = static_cast<int>(p.file->lines.size()) + 1;
        return Fail(p, 1, "expected a step: the test file has none");
    }
    return true;
}

// The base name of path without its extension: the name of the one case
// of a file without case lines.
std::string BaseName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (const size_t point = name.rfind('.'); point != std::string::npos && point > 0) name.resize(point);
    return name.empty() ? "steps" : name;
}

}  // namespace

bool ParseTestFile(const std::string& path, const std::string& text, bool placeholders, TestFile* file,
                   std::string* error) {
    *file = TestFile{};
    file->path = path;
    Parser p{path, placeholders, file, error};
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file->lines.push_back(line);
        start = end + 1;
    }
    for (const std::string& line : file->lines) {
        ++p.line;
        if (!ParseLine(p, line)) return false;
    }
    if (!FinishFile(p)) return false;
    if (!p.explicit_cases) file->cases[0].name = BaseName(path);
    return true;
}

bool ReadTextFile(const std::string& path, std::string* text, std::string* error) {
    constexpr off_t SizeMax = 16 << 20;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    std::string why;
    if (fd < 0) why = std::strerror(errno);
    else if (fstat(fd, &info) != 0) why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) why = "not a regular file";
    else if (info.st_size > SizeMax) why = "larger than 16 MB";
    text->clear();
    if (why.empty()) {
        char block[65536];
        for (ssize_t got; (got = read(fd, block, sizeof block)) != 0 && why.empty();) {
            if (got < 0 && errno != EINTR) why = std::strerror(errno);
            if (got > 0) text->append(block, static_cast<size_t>(got));
            if (text->size() > static_cast<size_t>(SizeMax)) why = "larger than 16 MB";
        }
    }
    if (fd >= 0) close(fd);
    if (!why.empty()) *error = QuoteOutsideText(path) + ": " + why;
    return why.empty();
}

bool ReadTestFile(const std::string& path, bool placeholders, TestFile* file, std::string* error) {
    std::string text;
    return ReadTextFile(path, &text, error) && ParseTestFile(path, text, placeholders, file, error);
}
