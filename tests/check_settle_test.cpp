// SPDX-License-Identifier: MIT
// Settling in the check jobs: settle and settle N, settled truth rows,
// tests made from an answer key that do not depend on its numbering, and
// the note on an expect one more pass would change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";

// A circuit file of the numbers written apart by blanks, one a line.
std::string Lines(const std::string& numbers) {
    std::string file;
    for (size_t at = 0; at < numbers.size();) {
        const size_t end = std::min(numbers.find(' ', at), numbers.size());
        file += numbers.substr(at, end - at) + "\r\n";
        at = end + 1;
    }
    return file;
}

// A full adder (inputs 1 A, 2 B, 3 Carry in; outputs 1 Sum, 2 Carry out)
// whose carry OR is device 1, driven by the ANDs numbered 4 and 5: correct,
// but the Truth command's one pass in device order does not settle it.
std::string OrFirstAdder() {
    return Lines("5 3 2 3 1 1 1 2 1 2 5 1 4 1 160 100 2 1 5 0 1 0 2 220 100 2 1 5 2 1 0 3 280 100 2 1 1 0 1 0 2 340 100 2 1 1 "
                 "2 1 0 3 400 100");
}

// A synchronous 3-bit counter of D flip-flops (devices 1 to 3, each fed by
// an XOR of its Q and the carry into it; input 1 Enable; outputs 1 Q0, 2
// Q1, 3 Q2): correct, with the gates numbered above the flip-flops.
std::string DCounter() {
    return Lines("8 1 3 1 1 2 1 3 1 2 2 7 6 1 0 0 160 100 2 2 7 7 1 0 0 220 100 2 2 7 8 1 0 0 280 100 2 1 1 0 1 1 1 340 100 2 1 1 "
                 "4 1 2 1 400 100 2 1 5 1 1 0 1 460 100 2 1 5 2 1 4 1 520 100 2 1 5 3 1 5 1 580 100");
}

// A JK counter of the same pins, its two AND gates numbered first (below
// the flip-flops they feed), and a T counter whose second carry is wrong.
std::string JKCounter() {
    return Lines("5 1 3 3 1 4 1 5 1 2 1 1 0 1 3 1 160 100 2 1 1 1 1 4 1 220 100 3 2 10 0 1 0 1 0 0 280 100 3 2 10 1 1 1 1 0 0 340 "
                 "100 3 2 10 2 1 2 1 0 0 400 100");
}
std::string WrongCounter() {
    return Lines("5 1 3 1 1 2 1 3 1 2 2 8 0 1 0 0 160 100 2 2 8 4 1 0 0 220 100 2 2 8 5 1 0 0 280 100 2 1 1 0 1 1 1 340 100 2 1 1 "
                 "4 1 1 1 400 100");
}

// The examples of the manual page's TEST FILES section, in order.
std::vector<std::string> ManualTestExamples() {
    const std::string page = ReadFile(std::string(KORVANE_SOURCE_DIR) + "/docs/korvane.1.in");
    const size_t start = page.find(".SH TEST FILES\n"), end = page.find("\n.SH ", start + 1);
    std::vector<std::string> examples;
    for (size_t at = page.find(".EX\n", start); at < end; at = page.find(".EX\n", at + 1))
        examples.push_back(page.substr(at + 4, page.find(".EE\n", at) - at - 4));
    return examples;
}

// Runs korvane with arguments in dir; standard output and error in *out.
int Korv(const TempDir& dir, const std::string& arguments, std::string* out) {
    return RunCommand("cd " + dir.path() + " && " + Korvane + " " + arguments + " 2>&1", out);
}

TEST(CheckSettle, SettleRunsPassesUntilNothingChangesAndFailsACircuitThatKeepsChanging) {
    TempDir dir;
    WriteFile(dir.File("OR1.KVN"), OrFirstAdder());
    const struct {
        std::string circuit, tests;
        int status;
        std::string said;
    } cases[] = {
        // Three gates deep: one evaluate is one step, settle goes all the way.
        {Examples + "FULLADD.KVN", "inputs 1 1 0\nevaluate\nexpect 0 0\nsettle\nexpect 0 1\n", 0, "1 passed"},
        {"OR1.KVN", "inputs 1 1 1\nsettle\nexpect 1 1\n", 0, "1 passed"},
        // The latch straight after loading races for ever; set, it settles in 3 passes.
        {Examples + "SRLATCH.KVN", "settle\nexpect x x\n", 1,
         "step 1, line 1: inputs 1=0 2=0, 0 clock pulses and 101 passes since the case began: does not settle within 101 passes"},
        {Examples + "SRLATCH.KVN", "inputs 1 0\nsettle 1\nexpect 1 0\n", 1, "does not settle within 1 passes"},
        {Examples + "SRLATCH.KVN", "inputs 1 0\nsettle 3\nexpect 1 0\ninputs 0 0\nsettle\nexpect 1 0\n", 0, "1 passed"},
        // Settled rows: row by row the inputs, the pulse, then settle.
        {"OR1.KVN", "truth settled\n000 00\n001 01\n010 01\n011 10\n100 01\n101 10\n110 10\n111 11\n", 0, "1 passed"},
        {"OR1.KVN", "truth\n000 00\n001 01\n010 01\n011 10\n100 01\n101 10\n110 10\n111 11\n", 1,
         "step 1, line 7: inputs 1=1 2=0 3=1, 6 clock pulses and 6 passes since the case began: expected 1=0 2=1, got 1=0 2=0"},
        {Examples + "SRLATCH.KVN", "truth settled\n00 xx\n01 xx\n10 xx\n11 xx\n", 1, "row 00 does not settle within 101 passes"},
        // A mistake in the step names its place.
        {Examples + "FULLADD.KVN", "settle 0\n", 2, "t.kvt:1:8: expected a count from 1 to 1000000, found '0'"},
        {Examples + "FULLADD.KVN", "truth sorted\n", 2, "t.kvt:1:7: expected the end of the line after truth"},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("t.kvt"), c.tests);
        std::string out;
        EXPECT_EQ(Korv(dir, "check t.kvt " + c.circuit, &out), c.status) << c.tests << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.tests << out;
    }
}

TEST(CheckSettle, AnExpectOneMorePassWouldChangeIsNotedNotFailed) {
    TempDir dir;
    WriteFile(dir.File("t.kvt"), "case early\ninputs 1 1 0\nevaluate\nexpect x 0\ncase late\ninputs 1 1 0\nevaluate 3\nexpect 0 1\n");
    std::string out;
    EXPECT_EQ(Korv(dir, "check t.kvt " + Examples + "FULLADD.KVN", &out), 0) << out;
    EXPECT_EQ(out, "PASS  " + Examples + "FULLADD.KVN  2/2 points\n"
                   "      note: case early: step 3, line 4: one more evaluate pass would change output 2: the circuit had not "
                   "settled (settle before expect)\n"
                   "1 passed, 0 failed\n");
    // An x output is not looked at: the same expect of output 1 alone has no note.
    WriteFile(dir.File("t.kvt"), "inputs 1 1 0\nevaluate\nexpect 0 x\n");
    EXPECT_EQ(Korv(dir, "check t.kvt " + Examples + "FULLADD.KVN", &out), 0);
    EXPECT_EQ(out.find("note"), std::string::npos) << out;
}

TEST(CheckSettle, TestsFromAnAnswerKeyDoNotDependOnItsNumberingAndSaySo) {
    TempDir dir;
    WriteFile(dir.File("OR1.KVN"), OrFirstAdder());
    WriteFile(dir.File("DCOUNT.KVN"), DCounter());
    std::string out;
    // The adder numbered against its signals: settled rows, said on standard error.
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " tests -o or1.kvt OR1.KVN 2>err", &out), 0);
    EXPECT_NE(ReadFile(dir.File("err")).find("OR1.KVN: device 1 is driven by device 5, which is not numbered below it"),
              std::string::npos);
    EXPECT_NE(ReadFile(dir.File("or1.kvt")).find("truth settled\n000 00\n001 01\n010 01\n011 10\n100 01\n101 10\n110 10\n111 11\n"),
              std::string::npos);
    for (const std::string& circuit : {Examples + "FULLADD.KVN", std::string("OR1.KVN")})
        EXPECT_EQ(Korv(dir, "check or1.kvt " + circuit, &out), 0) << circuit << out;
    // The adder in signal order: settled rows too, for the circuits checked
    // may be numbered any way.
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " tests " + Examples + "FULLADD.KVN >in-order.kvt 2>err", &out), 0);
    EXPECT_EQ(ReadFile(dir.File("in-order.kvt")), ReadFile(dir.File("or1.kvt")).replace(29, 7, Examples + "FULLADD.KVN"));
    EXPECT_EQ(ReadFile(dir.File("err")), "korvane tests: " + Examples + "FULLADD.KVN: the test holds settled rows (truth settled), "
                                                                      "which do not depend on the numbering of the devices\n");
    EXPECT_EQ(Korv(dir, "check in-order.kvt OR1.KVN", &out), 0) << out;

    // Steps on counters: a settle after each given step, so that the answers
    // of the D counter (gates numbered above it) pass the T counter too.
    WriteFile(dir.File("count.steps"), "inputs 1\nclock\nexpect\nclock\nexpect  # two\nclock\nexpect\n");
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " tests DCOUNT.KVN count.steps >count.kvt 2>err", &out), 0);
    EXPECT_EQ(ReadFile(dir.File("count.kvt")),
              "inputs 1\nsettle\nclock\nsettle\nexpect 1 0 0\nclock\nsettle\nexpect 0 1 0  # two\nclock\nsettle\nexpect 1 1 0\n");
    EXPECT_NE(ReadFile(dir.File("err")).find("a settle follows each inputs, evaluate and clock"), std::string::npos);
    for (const std::string& circuit : {Examples + "COUNT3.KVN", std::string("DCOUNT.KVN")})
        EXPECT_EQ(Korv(dir, "check count.kvt " + circuit, &out), 0) << circuit << out;
    // An empty output name, or one that names the answer key or STEPS, is
    // refused before anything is written.
    const std::string key = ReadFile(dir.File("OR1.KVN"));
    const struct {
        std::string arguments, said;
    } refused[] = {
        {"tests -o '' OR1.KVN", "korvane tests: -o needs a file name, not ''"},
        {"tests -o ./OR1.KVN OR1.KVN", "korvane tests: -o ./OR1.KVN is OR1.KVN, which the test file would overwrite"},
        {"tests -o count.steps DCOUNT.KVN count.steps", "korvane tests: -o count.steps is count.steps, which the test file would"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(Korv(dir, c.arguments, &out), 2) << c.arguments;
        EXPECT_EQ(out.substr(0, c.said.size()), c.said) << c.arguments;
    }
    EXPECT_EQ(ReadFile(dir.File("OR1.KVN")), key);
}

TEST(CheckSettle, TheManualPagesCounterTestPassesEveryCorrectCounterAndFailsAWrongOne) {
    TempDir dir;
    const std::vector<std::string> examples = ManualTestExamples();
    ASSERT_EQ(examples.size(), 2u);
    WriteFile(dir.File("counter.kvt"), examples[0]);
    WriteFile(dir.File("half.kvt"), examples[1]);
    WriteFile(dir.File("D.KVN"), DCounter());
    WriteFile(dir.File("JK.KVN"), JKCounter());
    WriteFile(dir.File("WRONG.KVN"), WrongCounter());
    std::string out;
    EXPECT_EQ(Korv(dir, "check counter.kvt " + Examples + "COUNT3.KVN D.KVN JK.KVN", &out), 0) << out;
    EXPECT_EQ(Korv(dir, "check counter.kvt WRONG.KVN", &out), 1) << out;
    EXPECT_NE(out.find("case counts while enabled (0/3 points): step 8, line 10: inputs 1=1, 2 clock pulses and 5 passes since the "
                       "case began: expected 1=0 2=1 3=0, got 1=0 2=1 3=1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(Korv(dir, "check half.kvt " + Examples + "HALFADD.KVN", &out), 0) << out;
}

}  // namespace
