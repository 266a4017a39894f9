// SPDX-License-Identifier: MIT
// The main program seen from outside: start-up, menu bar, Help, Quit.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/table_snapshot.h"

namespace {

const std::string MenuBar = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";

TEST(MainProgram, HelpUnknownKeyAndQuitQuestion) {
    const ProgramRun run = RunProgram("hxqnqY");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.transcript, MenuBar +
                                  "\nNo Help for this revision.\n\n"
                                  "\nReturn to DOS? (Y/N) \n"
                                  "\nRemaining in Korvane\n\n"
                                  "\nReturn to DOS? (Y/N) \n");
    EXPECT_EQ(run.events.substr(0, run.events.find("mode text 259", 20)),
              "mode text 259\nmode graphics 640 480\ndelay 1000\ndelay 3000\n");
    const std::string tail = "mode text 3\nexit 0\n";
    ASSERT_GE(run.events.size(), tail.size());
    EXPECT_EQ(run.events.substr(run.events.size() - tail.size()), tail);
}

TEST(MainProgram, LowerCaseYesQuits) {
    EXPECT_EQ(RunProgram("qy").exit_code, 0);
}

TEST(MainProgram, ScriptEndingWhileWaitingGives124) {
    EXPECT_EQ(RunProgram("h").exit_code, 124);
}

// An extended key answers the quit question with no, and its scan code
// (F9: 67, C; Up: 72, H; PgDn: 81, Q) runs nothing after it.
TEST(MainProgram, AnExtendedKeyAnswersNoAndRunsNothingMore) {
    // A D flip-flop on the clock: a clock cycle would change its outputs.
    const std::string clocked = "n1\n1\n1\n" "7\n0\n1\n0\n0\n" "1\n1\n";
    const ProgramRun built = RunProgram(clocked);
    const CircuitTables circuit = TakeTables();
    const size_t built_length = built.transcript.size();
    for (const char* key : {"{F9}", "{Up}", "{PgDn}", "{Home}"}) {
        const ProgramRun run = RunProgram(clocked + "q" + key);
        EXPECT_EQ(run.exit_code, 124) << key;
        EXPECT_EQ(run.transcript.substr(built_length), "\nReturn to DOS? (Y/N) \n\nRemaining in Korvane\n\n") << key;
        EXPECT_TRUE(TakeTables() == circuit) << key;
    }
}

}  // namespace
