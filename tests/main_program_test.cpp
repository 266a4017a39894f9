// The main program seen from outside: start-up, menu bar, Help, Quit.
#include <gtest/gtest.h>

#include "tests/support/program_run.h"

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

}  // namespace
