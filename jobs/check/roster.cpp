// SPDX-License-Identifier: MIT
// The roster and the results by student.
#include "check/roster.h"

#include <algorithm>
#include <set>

#include "check/test_file.h"
#include "machine/outside_text.h"

namespace {

// The text without blanks and tabs at its ends.
std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Whether student names a folder of path or starts its file name.
bool BelongsTo(const std::string& path, const std::string& student) {
    size_t start = 0;
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        if (path.compare(start, slash - start, student) == 0 && slash - start == student.size()) return true;
    return path.compare(start, student.size(), student) == 0;
}

}  // namespace

bool ReadRoster(const std::string& path, Roster* roster, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, &text, error)) return false;
    std::set<std::string> seen;
    int line_number = 0;
    // A byte order mark, as a spreadsheet may write it, is no part of the first name.
    for (size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string name = Trimmed(text.substr(start, end - start));
        start = end + 1;
        ++line_number;
        if (name.empty() || name[0] == '#') continue;
        if (!seen.insert(name).second) {
            *error = QuoteOutsideText(path) + ":" + std::to_string(line_number) + ": the student '" + QuoteOutsideText(name) +
                     "' is on the roster twice";
            return false;
        }
        roster->students.push_back(name);
    }
    if (roster->students.empty()) {
        *error = QuoteOutsideText(path) + ": the roster names no student";
        return false;
    }
    return true;
}

std::string StudentOf(const Roster& roster, const std::string& path) {
    std::string best;
    for (const std::string& student : roster.students)
        if (student.size() > best.size() && BelongsTo(path, student)) best = student;
    return best;
}

// Whether the file at path is named exactly after student ("s01.kvn") or
// lies in a folder of that name: such a file is the student's result
// before any other.
bool NamedAfter(const std::string& path, const std::string& student) {
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    return name.compare(0, name.rfind('.'), student) == 0 || path.find("/" + student + "/") != std::string::npos ||
           path.compare(0, student.size() + 1, student + "/") == 0;
}

std::vector<FileResult> ByStudent(const TestFile& tests, const Roster& roster, std::vector<FileResult> files,
                                  const std::vector<SkippedPath>& skipped) {
    std::vector<FileResult> results;
    std::vector<bool> taken(files.size(), false);
    for (size_t f = 0; f < files.size(); ++f) files[f].student = StudentOf(roster, files[f].file);
    for (const std::string& student : roster.students) {
        std::vector<size_t> own;   // the student's files, those named after them first
        for (size_t f = 0; f < files.size(); ++f)
            if (files[f].student == student) own.push_back(f);
        std::stable_partition(own.begin(), own.end(), [&](size_t f) { return NamedAfter(files[f].file, student); });
        const size_t first = results.size();
        if (own.empty()) {
            results.push_back(UncheckedFile(tests, student, "no submission"));
            results.back().student = student;
        }
        for (const size_t f : own) {
            taken[f] = true;
            results.push_back(files[f]);
            if (results.size() == first + 1) continue;
            results.back().extra = true;
            results.back().notes.push_back("a further file of " + student + ", not counted: " + student + "'s result is " +
                                           results[first].file + "'s");
            results[first].notes.push_back(student + " also handed in " + results.back().file + " (not counted)");
        }
        for (const SkippedPath& path : skipped)
            if (StudentOf(roster, path.path) == student)
                results[first].notes.push_back(path.path + " was not checked: " + path.reason);
    }
    for (size_t f = 0; f < files.size(); ++f)
        if (!taken[f]) {
            results.push_back(files[f]);
            results.back().notes.push_back("a file of no student on the roster");
        }
    return results;
}
