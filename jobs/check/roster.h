// SPDX-License-Identifier: MIT
// A class roster: the students whose files a check covers, so that a
// missing submission fails by name and a second file is not counted twice.
#pragma once

#include <string>
#include <vector>

#include "check/report.h"
#include "check/test_file.h"
#include "check/test_run.h"

struct Roster {
    std::vector<std::string> students;   // in the roster's order
};

// Reads the roster at path: one student a line (a byte order mark at the
// start passed over, CR LF line ends taken), blanks at the ends cut,
// empty lines and lines starting with "#" passed over. False with *error
// ("PATH:LINE: ...") for a file that cannot be read, a student named twice
// or a roster without a student.
bool ReadRoster(const std::string& path, Roster* roster, std::string* error);

// The student a file belongs to: the longest name on the roster that is a
// folder of its path or with which its file name starts; "" for none.
std::string StudentOf(const Roster& roster, const std::string& path);

// The results by student, in the roster's order: each student's files,
// the one named after the student ("s01.kvn", or in a folder "s01") or
// else the first found as the student's result, a further file noted and
// marked extra, or a failed result "no submission" for a student without
// one; then the files of no student, noted. A path not checked that
// belongs to a student is noted on that student's result.
std::vector<FileResult> ByStudent(const TestFile& tests, const Roster& roster, std::vector<FileResult> files,
                                  const std::vector<SkippedPath>& skipped);
