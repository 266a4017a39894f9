// SPDX-License-Identifier: MIT
// A class of 30 students and three assignments graded end to end by
// tests/check/class_grading.py: tests from the manual page and from answer
// keys numbered both ways, a roster, and every report read back by the
// readers a course system uses.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"

namespace {

TEST(CheckClass, ThirtyStudentsGradeAsATeacherExpectsInEveryReport) {
    TempDir dir;
    std::string out;
    const int status = RunCommand(std::string("/usr/bin/python3 ") + KORVANE_SOURCE_DIR + "/tests/check/class_grading.py " +
                                      KORVANE_BINARY + " " + dir.path() + " 2>&1",
                                  &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("30 students, 3 assignments, 9 test files: graded as expected\n"), std::string::npos) << out;
}

}  // namespace
