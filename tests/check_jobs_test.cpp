// SPDX-License-Identifier: MIT
// The checking jobs as a teacher runs them: korvane check on a class's
// folder (correct, wrong, damaged and hostile files) in every report form,
// read back with the standard JSON, XML and CSV readers; the exit
// statuses; test-file mistakes named by line and column; tests made from
// an answer key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"

namespace {

// Each test fills a temporary folder of its own, runs the korvane binary through a shell command
// and compares the exit status and the text it wrote. MakeClass lays out the class folder that
// several tests share, and WrongGate supplies a circuit that misses one row of the half adder's
// table. Check runs the check job from inside the folder, and ReadBack hands a report to an
// outside parser and returns what that parser saw. Line numbers, step numbers and points in the
// expected texts follow from HalfAdderTests, so an edit there shifts expectations in several
// tests.
const std::string Korvane = KORVANE_BINARY;
// File names are appended directly, so the closing slash must stay. Most commands change into the
// temporary folder first, so this path has to hold from there too.
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";
// The closing space separates the script from the format name that ReadBack appends.
const std::string ReadReport = std::string("/usr/bin/python3 ") + KORVANE_SOURCE_DIR + "/tests/check/read_report.py ";

// The half adder's test: its truth table, worth 2, and a carry case.
const char HalfAdderTests[] =
    "# half adder: output 1 Sum, output 2 Carry\n"
    "case sum and carry\n"
    "points 2\n"
    "truth\n"
    "00 00\n"
    "01 01\n"
    "10 01\n"
    "11 10\n"
    "case carry\n"
    "inputs 1 1\n"
    "evaluate 2\n"
    "expect x 1\n";

// HALFADD.KVN with its XOR (device 1) made an OR: wrong in one gate.
std::string WrongGate() {
    // OR and XOR differ only where both inputs are 1: the row 11 then gives Sum 1 instead of 0,
    // while 00, 01 and 10 still match. The carry gate is untouched, so a test that looks at Carry
    // alone passes.
    std::string file = ReadFile(Examples + "HALFADD.KVN");
    // The line breaks on both sides make the match a line holding nothing but 5, and starting at
    // byte 20 passes over any such line nearer the top of the file.
    const size_t kind = file.find("\r\n5\r\n", 20);
    EXPECT_NE(kind, std::string::npos);
    // The match begins at the carriage return, so the digit is two bytes further on. One digit
    // replaces another and the file keeps its length and its line layout.
    file[kind + 2] = '2';
    return file;
}

// A class folder: correct, wrong, damaged and hostile files, a sub-folder,
// and files that are no circuits of the class.
void MakeClass(const TempDir& dir) {
    // The circuits go one level below the temporary folder, so that the test file, reports and
    // rosters written beside this folder are never searched as submissions.
    const std::string c = dir.File("class");
    mkdir(c.c_str(), 0755);
    mkdir((c + "/late").c_str(), 0755);
    WriteFile(c + "/alice.kvn", ReadFile(Examples + "HALFADD.KVN"));
    WriteFile(c + "/bob.KVN", WrongGate());
    // A text line where a circuit's counts belong: the file can be read but not loaded, unlike
    // eve.kvn below, which cannot be read at all.
    WriteFile(c + "/carol.kvn", "garbage\r\n");
    WriteFile(c + "/dave.kvn", "101\r\n2\r\n2\r\n");    // more devices than the tables hold
    // Opening a FIFO for reading normally waits until some process opens it for writing, and none
    // here ever does. The tests expect the message that the file cannot be read, not a run that
    // hangs.
    mkfifo((c + "/eve.kvn").c_str(), 0644);           // would hang a plain read
    // The name carries an escape sequence that clears a terminal, plus a quote, an ampersand and a
    // less-than sign, which the report forms must escape. Its circuit has three inputs, so the
    // two-input truth table is refused, while the carry case sets inputs 1 and 2 and passes: 1 of
    // 3 points.
    WriteFile(c + "/mal\x1b[2Jlory\"&<.kvn", ReadFile(Examples + "FULLADD.KVN"));
    WriteFile(c + "/late/zed.kvn", ReadFile(Examples + "HALFADD.KVN"));
    // Both this file and notes.txt hold garbage, so checking either by mistake would add a failure
    // to the counts instead of a skipped path.
    WriteFile(c + "/.hidden.kvn", "garbage");
    WriteFile(c + "/notes.txt", "garbage");
    WriteFile(dir.File("halfadd.kvt"), HalfAdderTests);
}

// The arguments are pasted into a shell command unquoted, so a caller must quote anything the
// shell would split or expand. Paths in them are relative to the temporary folder, which is why
// the expected reports can be fixed strings. Standard error is not merged in, so a test of error
// messages builds its own command.
std::string Check(const TempDir& dir, const std::string& arguments, int* status) {
    std::string out;
    *status = RunCommand("cd " + dir.path() + " && " + Korvane + " check " + arguments, &out);
    return out;
}

// What the standard reader of `format` finds in the report.
std::string ReadBack(const TempDir& dir, const std::string& format, const std::string& report) {
    // Each call overwrites the same file, which lies outside the class folder and so does not
    // disturb the listing of that folder.
    WriteFile(dir.File("report"), report);
    std::string out;
    // A status other than 0 means the reader rejected the report; the raw report is then printed
    // with the failure.
    EXPECT_EQ(RunCommand(ReadReport + format + " " + dir.File("report"), &out), 0) << report;
    return out;
}

// Seven files are checked and two paths are skipped. The test file is worth 2 + 1 = 3 points, and
// every form has to tell the same story: alice and zed pass, bob and mal fail one case each, and
// carol, dave and eve never get as far as a case.
TEST(CheckJob, AClassFolderGivesTheSameReportInEveryFormAndForAnyNumberOfJobs) {
    TempDir dir;
    MakeClass(dir);
    // The listing is taken before the first check, with -a so that a hidden file left behind would
    // show up as well. It is compared with a second listing at the end.
    const std::vector<std::string> before = [&] {
        std::string out;
        RunCommand("ls -a " + dir.File("class") + " " + dir.File("class/late"), &out);
        return std::vector<std::string>{out};
    }();
    int status = 0;
    const std::string text = Check(dir, "halfadd.kvt class", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(text,
              "PASS  class/alice.kvn  3/3 points\n"
              "FAIL  class/bob.KVN  1/3 points\n"
              "      case sum and carry (0/2 points): step 1, line 8: inputs 1=1 2=1, 4 clock pulses and 4 passes since the "
              "case began: expected 1=0 2=1, got 1=1 2=1\n"
              "      case carry (1/1 points): passed\n"
              "FAIL  class/carol.kvn: Not a circuit file.  0/3 points\n"
              "FAIL  class/dave.kvn: Not a circuit file.  0/3 points\n"
              "FAIL  class/eve.kvn: Cannot read the file.  0/3 points\n"
              "PASS  class/late/zed.kvn  3/3 points\n"
              "FAIL  class/mal\\e[2Jlory\"&<.kvn  1/3 points\n"
              "      case sum and carry (0/2 points): step 1, line 4: expects 2 inputs; the circuit has 3 inputs\n"
              "      case carry (1/1 points): passed\n"
              "SKIP  class/.hidden.kvn: a name beginning with a point (hidden)\n"
              "SKIP  class/notes.txt: not named .KVN (in any case)\n"
              "2 passed, 5 failed, 2 paths not checked\n");

    // The run with one job is the reference. The runs below must match it byte for byte, with
    // fewer jobs than the seven files, exactly as many, and far more, so the order of results must
    // not depend on which file finishes first. They also use the other spellings of both options.
    const std::string json = Check(dir, "--format json --jobs 1 halfadd.kvt class", &status);
    EXPECT_EQ(status, 1);
    for (const char* jobs : {"2", "7", "64"})
        EXPECT_EQ(Check(dir, std::string("--format=json -j ") + jobs + " halfadd.kvt class", &status), json) << jobs;
    // Each case: passed, points, hidden, line, inputs, pulses, passes, expected, observed, reason, note.
    EXPECT_EQ(ReadBack(dir, "json", json),
              "passed 2 failed 5 not checked 2\n"
              "file 'class/alice.kvn' True 3/3 - - -\n"
              "  case 'sum and carry' True 2/2  - - - - - - - -\n"
              "  case 'carry' True 1/1  - - - - - - - -\n"
              "file 'class/bob.KVN' False 1/3 - - -\n"
              "  case 'sum and carry' False 0/2  8 1=1 2=1 4 4 1=0 2=1 1=1 2=1 - -\n"
              "  case 'carry' True 1/1  - - - - - - - -\n"
              "file 'class/carol.kvn' False 0/3 Not a circuit file. - -\n"
              "  case 'sum and carry' False 0/2  - - - - - - Not a circuit file. -\n"
              "  case 'carry' False 0/1  - - - - - - Not a circuit file. -\n"
              "file 'class/dave.kvn' False 0/3 Not a circuit file. - -\n"
              "  case 'sum and carry' False 0/2  - - - - - - Not a circuit file. -\n"
              "  case 'carry' False 0/1  - - - - - - Not a circuit file. -\n"
              "file 'class/eve.kvn' False 0/3 Cannot read the file. - -\n"
              "  case 'sum and carry' False 0/2  - - - - - - Cannot read the file. -\n"
              "  case 'carry' False 0/1  - - - - - - Cannot read the file. -\n"
              "file 'class/late/zed.kvn' True 3/3 - - -\n"
              "  case 'sum and carry' True 2/2  - - - - - - - -\n"
              "  case 'carry' True 1/1  - - - - - - - -\n"
              // The real name, which a script can open: ESC as the JSON escape \u001b.
              "file 'class/mal\\x1b[2Jlory\"&<.kvn' False 1/3 - - -\n"
              "  case 'sum and carry' False 0/2  4 - - - - - expects 2 inputs; the circuit has 3 inputs -\n"
              "  case 'carry' True 1/1  - - - - - - - -\n"
              "skipped 'class/.hidden.kvn' a name beginning with a point (hidden)\n"
              "skipped 'class/notes.txt' not named .KVN (in any case)\n");

    const std::string junit = Check(dir, "--format junit halfadd.kvt class", &status);
    EXPECT_EQ(status, 1);
    const std::string suites = ReadBack(dir, "junit", junit);
    // Seven files with two cases each make 14, and the two skipped paths bring the total to 16.
    // The failures are the truth tables of bob and mal; the six errors are both cases of carol,
    // dave and eve.
    EXPECT_EQ(suites.substr(0, suites.find('\n')), "tests 16 failures 2 errors 6 skipped 2");
    // The numbers after a suite's name are its tests, failures, errors and skipped cases, then its
    // points. In the case lines the point of bob.KVN has become an underscore, while the suite
    // keeps the real file name.
    EXPECT_NE(suites.find("suite 'class/bob.KVN' 2 1 0 0 1/3\n"
                          "  case 'class/bob_KVN' 'sum and carry' 0/2 failure: step 1, line 8: inputs 1=1 2=1, 4 clock pulses "
                          "and 4 passes since the case began: expected 1=0 2=1, got 1=1 2=1\n"
                          "  case 'class/bob_KVN' 'carry' 1/1 ok\n"),
              std::string::npos)
        << suites;
    // A file that cannot be read counts as errors, not failures: both of its cases are listed,
    // each with the reason and no points.
    EXPECT_NE(suites.find("suite 'class/eve.kvn' 2 0 2 0 0/3\n  case 'class/eve_kvn' 'sum and carry' 0/2 error: Cannot read the file.\n"),
              std::string::npos);
    // Four backslashes in this literal are two in the reader's output. The XML form carries a
    // visible escape in place of the ESC character, whereas the JSON form above gives back the
    // real name.
    EXPECT_NE(suites.find("suite 'class/mal\\\\e[2Jlory\"&<.kvn' 2 1 0 0 1/3\n"), std::string::npos) << suites;
    // Skipped paths share one suite of their own and have no points at all, shown as -/-, so they
    // do not lower anyone's score.
    EXPECT_NE(suites.find("suite 'not checked' 2 0 0 2 -/-\n"
                          "  case 'not checked' 'class/.hidden.kvn' -/- skipped: a name beginning with a point (hidden)\n"),
              std::string::npos);

    const std::string csv = Check(dir, "--format csv halfadd.kvt class", &status);
    const std::string rows = ReadBack(dir, "csv", csv);
    // After the result come the step, the line, the inputs, the pulses, the passes, the expected
    // and the observed values, then the message. A passed case leaves all of these empty.
    EXPECT_NE(rows.find("row 'class/bob.KVN' - 'sum and carry' 0/2 failed 1 8 1=1 2=1 4 4 1=0 2=1 1=1 2=1 step 1, line 8: inputs "
                        "1=1 2=1, 4 clock pulses and 4 passes since the case began: expected 1=0 2=1, got 1=1 2=1 -\n"
                        "row 'class/bob.KVN' - 'carry' 1/1 passed - - - - - - - - -\n"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("row 'class/carol.kvn' - 'carry' 0/1 error - - - - - - - Not a circuit file. -\n"), std::string::npos);
    // A skipped path still gets a row, with an empty case name and no points, so the table
    // accounts for every file in the folder.
    EXPECT_NE(rows.find("row 'class/notes.txt' - '' -/- not checked - - - - - - - not named .KVN (in any case) -\n"), std::string::npos);
    // These three look at the raw reports, not at what a reader decoded: the ESC byte in mal's
    // name must not reach a terminal on which someone prints the file.
    EXPECT_EQ(csv.find('\x1b'), std::string::npos);
    EXPECT_EQ(json.find('\x1b'), std::string::npos);
    EXPECT_EQ(junit.find('\x1b'), std::string::npos);

    // Nothing was written beside the circuits.
    std::string after;
    // The command is the same as for the first listing, so the two texts can differ only if the
    // folders' contents changed.
    RunCommand("ls -a " + dir.File("class") + " " + dir.File("class/late"), &after);
    EXPECT_EQ(std::vector<std::string>{after}, before);
}

// With one job both files go through the same worker, so the verdict on damaged.kvn shows that the
// worker was free again after the slow file was given up.
TEST(CheckJob, AFileWhoseCheckTakesTooLongFailsAndTheRunGoesOn) {
    TempDir dir;
    std::string slow;
    // Each step asks for 1000000 passes, the largest count a step accepts, so the 200 steps ask
    // for 200 million, meant to be far more than one second allows.
    for (int n = 0; n < 200; ++n) slow += "evaluate 1000000\n";
    // The closing expect gives the test something to check; x accepts either value, so only the
    // time limit can fail this circuit. With no case line the whole file counts as one case worth
    // 1 point.
    WriteFile(dir.File("slow.kvt"), slow + "expect x\n");
    WriteFile(dir.File("damaged.kvn"), "garbage\r\n");
    int status = 0;
    EXPECT_EQ(Check(dir, "--jobs 1 --time-limit 1 slow.kvt " + Examples + "COUNT3.KVN damaged.kvn", &status),
              "FAIL  " + Examples + "COUNT3.KVN: The check took longer than 1 s.  0/1 points\n"
              "FAIL  damaged.kvn: Not a circuit file.  0/1 points\n"
              "0 passed, 2 failed\n");
    EXPECT_EQ(status, 1);
}

// Each command, run in a folder holding the half adder, its test and a
// few mistakes: the exit status and a piece of what it writes.
TEST(CheckJob, ExitStatusesSayPassedFailedOrUsage) {
    TempDir dir;
    MakeClass(dir);
    // The word inputs and its space fill columns 1 to 7 and the first value is in column 8, so the
    // wrong 2 is in column 10, as the table below expects.
    WriteFile(dir.File("bad.kvt"), "inputs 1 2\n");
    WriteFile(dir.File("WRONG.KVN"), WrongGate());
    // A folder without circuits ends the run with status 2, even when a good file is named beside
    // it.
    mkdir(dir.File("empty").c_str(), 0755);
    WriteFile(dir.File("twice.txt"), "bob\n  alice\nbob \n");
    // Comment lines and blank lines are no students, so this roster counts as empty and is
    // refused.
    WriteFile(dir.File("empty.txt"), "# nobody\n\n");
    // The byte order mark and the carriage returns must not become part of a name, or alice and
    // bob would not be matched to their files. The literal is split after the mark because the a
    // of alice is a hexadecimal digit and would otherwise be read as part of the last escape.
    WriteFile(dir.File("roster.txt"), "\xEF\xBB\xBF" "alice\r\nbob\r\ncarol\r\ndave\r\neve\r\nmal\r\nzoe\r\n");   // as a spreadsheet saves it
    // Status 1 is for a circuit that fails or cannot be loaded, or a student with no submission;
    // status 2 is for a mistake in the command, the test file or the roster. So a missing circuit
    // gives 1, but a missing test file gives 2.
    const struct {
        std::string arguments;
        int status;
        // Only this piece has to occur somewhere in the output, so a longer message or further
        // lines do not break a row.
        std::string said;   // on standard output or error
    } cases[] = {
        {"check halfadd.kvt class/alice.kvn class/late", 0, "2 passed, 0 failed"},
        {"check halfadd.kvt class/alice.kvn WRONG.KVN", 1, "1 passed, 1 failed"},
        {"check halfadd.kvt missing.kvn", 1, "FAIL  missing.kvn: Cannot read the file."},
        {"check bad.kvt class/alice.kvn", 2, "bad.kvt:1:10: expected 0 or 1, found '2'"},
        {"check missing.kvt class", 2, "missing.kvt: No such file or directory"},
        {"check halfadd.kvt", 2, "no circuit file or folder"},
        {"check halfadd.kvt class/alice.kvn empty", 2, "korvane check: empty: no .KVN or .kvn file under it"},
        {"check --format yaml halfadd.kvt class", 2, "unknown format 'yaml'"},
        {"check --jobs 0 halfadd.kvt class", 2, "--jobs takes a whole number from 1 to 256"},
        {"check --time-limit 1.5 halfadd.kvt class", 2, "--time-limit takes a number of seconds from 1 to 86400"},
        {"check --colour halfadd.kvt class", 2, "Try 'korvane check --help'."},
        {"check --roster missing.txt halfadd.kvt class", 2, "korvane check: missing.txt: No such file or directory"},
        {"check --roster twice.txt halfadd.kvt class", 2, "korvane check: twice.txt:3: the student 'bob' is on the roster twice"},
        {"check --roster empty.txt halfadd.kvt class", 2, "korvane check: empty.txt: the roster names no student"},
        {"check --roster roster.txt halfadd.kvt class", 1, "PASS  class/alice.kvn  3/3 points\nFAIL  class/bob.KVN  1/3 points\n"},
        {"check --roster roster.txt halfadd.kvt class", 1, "FAIL  zoe: no submission  0/3 points\nPASS  class/late/zed.kvn  3/3 points\n"
                                                           "      note: a file of no student on the roster\n"},
        {"check --help", 0, "usage: korvane check [--format FORMAT] [--roster FILE] [--jobs N] [--time-limit S] [--names FILE] TESTS PATH..."},
        {"tests --help", 0, "usage: korvane tests [-o FILE] REFERENCE [STEPS]"},
        {"truth --help", 0, "usage: korvane truth [--format text|csv|markdown|json] [--names FILE] FILE"},
        {"truth class/alice.kvn", 0, "*** Truth Table ***\nInputs: 00 Outputs: 00\n"},
        {"truth class/carol.kvn", 1, "korvane truth: class/carol.kvn: Not a circuit file."},
        {"truth --format html class/alice.kvn", 2, "unknown format 'html'"},
        {"tests class/carol.kvn", 1, "Not a circuit file."},
        {"-- check", 2, "korvane: check: no such file"},   // a file named check, not the job
    };
    for (const auto& c : cases) {
        std::string out;
        // Both streams are merged because reports go to standard output and usage errors to
        // standard error, and one search has to cover both.
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " " + c.arguments + " 2>&1", &out), c.status)
            << c.arguments << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.arguments << "\n" << out;
    }
}

// The circuit named in every run is the correct half adder, and status 2 instead of 0 or 1 shows
// that the mistake in the test file decided the result.
TEST(CheckJob, ATestFileMistakeNamesItsLineAndColumnBeforeAnyCircuitRuns) {
    TempDir dir;
    const struct {
        std::string text, error;
    } cases[] = {
        {"evaluate\nexpect 1 0 2\n", "t.kvt:2:12: expected 0, 1 or x, found '2'"},
        {"inputs 1 0\n  clok 3\n", "t.kvt:2:3: expected a step (inputs, evaluate, settle, clock, expect, truth, case, points, hidden or continue), found 'clok'"},
        {"inputs 1 2=0\n", "t.kvt:1:10: expected every input as a value or every one as NUMBER=VALUE, not both"},
        {"expect 0=1\n", "t.kvt:1:8: expected an output number from 1 before '='"},
        {"evaluate 0\n", "t.kvt:1:10: expected a count from 1 to 1000000, found '0'"},
        {"expect\n", "t.kvt:1:8: expected output values (0, 1 or x) after expect"},
        {"truth\n00 0\n01 1\n11 1\n10 0\n", "t.kvt:4:1: expected the row 10 here"},
        {"truth\n00 0\n01 1\n", "t.kvt:1:1: expected 4 rows for 2 inputs; found 2"},
        {"truth\n0 0\n1 10\n", "t.kvt:3:3: expected 1 output digits, as in the first row"},
        {"truth\n", "t.kvt:1:6: expected the rows of the truth table on the lines after truth"},
        {"evaluate\ncase late\nexpect 1\n", "t.kvt:2:1: expected no steps or points before the first case"},
        {"case a\nexpect 1\ncase b\nexpect 1\ncontinue\n", "t.kvt:5:1: expected continue before the first step of its case"},
        {"case a\ncase b\nexpect 1\n", "t.kvt:1:1: expected a step in the case 'a'"},
        {"# nothing\n", "t.kvt:2:1: expected a step: the test file has none"},
        {"expect 1 # caf\xc3\xa9\ninputs \xc3\xa9\n", "t.kvt:2:8: expected 0 or 1, found '\xc3\xa9'"},
        {"evaluate\nexpect 1\xff\n", "t.kvt:2:9: expected UTF-8 text, found the byte \\xff"},
        {"01 1\n", "t.kvt:1:1: expected a step; a truth table row belongs below a truth line"},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("t.kvt"), c.text);
        std::string out;
        EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + Korvane + " check t.kvt " + Examples + "HALFADD.KVN 2>&1", &out), 2)
            << c.text;
        // The prefix "korvane check: " is 15 characters long, hence the 15. The first line is cut
        // to the length of the expected text, so the message may go on after it but must begin
        // exactly so.
        EXPECT_EQ(out.substr(0, out.find('\n')).substr(0, c.error.size() + 15), "korvane check: " + c.error) << c.text;
    }
}

// The made test file is always run again: a reference must pass the tests derived from it, and a
// circuit with one wrong gate must not.
TEST(CheckJob, TestsMadeFromAnAnswerKeyPassOnItAndCatchAWrongCircuit) {
    TempDir dir;
    WriteFile(dir.File("WRONG.KVN"), WrongGate());
    std::string out;
    // The whole truth table of a combinational reference.
    EXPECT_EQ(RunCommand(Korvane + " tests -o " + dir.File("half.kvt") + " " + Examples + "HALFADD.KVN", &out), 0);
    // A combinational circuit with two inputs needs four rows. The left output digit is Carry and
    // the right one Sum, so 1 plus 1 reads 11 10.
    EXPECT_NE(ReadFile(dir.File("half.kvt")).find("truth settled\n00 00\n01 01\n10 01\n11 10\n"), std::string::npos);
    EXPECT_EQ(RunCommand(Korvane + " check " + dir.File("half.kvt") + " " + Examples + "HALFADD.KVN", &out), 0) << out;
    // The OR gate answers 11 in the last row where the reference gave 10, and that one row is
    // enough for status 1.
    EXPECT_EQ(RunCommand(Korvane + " check " + dir.File("half.kvt") + " " + dir.File("WRONG.KVN"), &out), 1) << out;

    // A sequential reference needs steps: refused without them.
    EXPECT_EQ(RunCommand(Korvane + " tests " + Examples + "SHIFT4.KVN 2>&1", &out), 2);
    EXPECT_NE(out.find("flip-flops or a loop in its wiring; give STEPS"), std::string::npos) << out;

    // Steps with bare expects and a bare truth get the reference's values.
    WriteFile(dir.File("shift.steps"),
              "case in\ninputs 1\nclock\n  expect   # stage 1 only\ncase on\ncontinue\ninputs 0\nclock 2\nexpect\ntruth\n");
    EXPECT_EQ(RunCommand(Korvane + " tests " + Examples + "SHIFT4.KVN " + dir.File("shift.steps") + " > " + dir.File("shift.kvt"), &out), 0);
    // The first clock moves the 1 into stage 1. Since continue keeps the state, two more clocks
    // with input 0 move it to stage 3: 0 0 1 0. The truth rows clock on from there and write
    // output 4 first, so row 0 reads 1000, the 1 now in stage 4, and row 1 reads 0001, a new 1 in
    // stage 1. Indentation and the comment on the expect line are kept.
    EXPECT_EQ(ReadFile(dir.File("shift.kvt")),
              "case in\ninputs 1\nclock\n  expect 1 0 0 0  # stage 1 only\ncase on\ncontinue\ninputs 0\nclock 2\n"
              "expect 0 0 1 0\ntruth settled\n0 1000\n1 0001\n");
    EXPECT_EQ(RunCommand(Korvane + " check " + dir.File("shift.kvt") + " " + Examples + "SHIFT4.KVN", &out), 0) << out;

    // Steps with no bare expect get one after every evaluate and clock.
    WriteFile(dir.File("count.steps"), "inputs 1\nevaluate\nclock 2\n");
    EXPECT_EQ(RunCommand(Korvane + " tests " + Examples + "COUNT3.KVN " + dir.File("count.steps"), &out), 0);
    // The inputs line gets no expect of its own, since it only sets values. Two clocks bring the
    // counter from 0 to 2, which sets output 2 alone.
    EXPECT_EQ(out, "inputs 1\nevaluate\nexpect 0 0 0\nclock 2\nexpect 0 1 0\n");

    // Steps that already expect something are refused, by line and column.
    WriteFile(dir.File("done.steps"), "evaluate\nexpect 1 0\n");
    EXPECT_EQ(RunCommand(Korvane + " tests " + Examples + "HALFADD.KVN " + dir.File("done.steps") + " 2>&1", &out), 2);
    EXPECT_NE(out.find("done.steps:2:1: expected no expectations in STEPS"), std::string::npos) << out;
}

// A student's full adder written in Verilog with its carry wrong (a & b
// only), imported with --names: with the names file, every report's
// message gives each pin's netlist name after its number, the fields a
// script reads keep the numbers alone, and each reader takes its form.
TEST(CheckJob, ANamesFileNamesThePinsOfEveryFailureInEveryForm) {
    TempDir dir;
    WriteFile(dir.File("fa.v"), "module fa(input a, input b, input cin, output sum, output cout);\n"
                                "    assign sum = a ^ b ^ cin;\n    assign cout = a & b;\nendmodule\n");
    std::string out;
    // An ASSERT, because every command below needs the imported FA.KVN, and most need fa.names as
    // well.
    ASSERT_EQ(ImportVerilogWithNames(dir.path(), "fa", "FA.KVN", &out), 0) << out;
    WriteFile(dir.File("fa.kvt"), "case carries\npoints 2\ninputs 0 1 1\nsettle\nexpect 0 1\n");
    int status = 0;
    // One text serves every form below, so the forms cannot drift apart in how they word a
    // failure.
    const std::string message = "step 3, line 5: inputs 1 (a)=0 2 (b)=1 3 (cin)=1, 0 clock pulses and 3 passes since the case "
                                "began: expected 1 (sum)=0 2 (cout)=1, got 1 (sum)=0 2 (cout)=0";
    EXPECT_EQ(Check(dir, "--names fa.names fa.kvt FA.KVN", &status),
              "FAIL  FA.KVN  0/2 points\n      case carries (0/2 points): " + message + "\n0 passed, 1 failed\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadBack(dir, "messages", Check(dir, "--format json --names fa.names fa.kvt FA.KVN", &status)),
              "names ['a', 'b', 'cin'] ['sum', 'cout']\n  case 'carries' " + message + "\n");
    // The inputs, expected and observed columns stay in the plain form 1=0, while the message at
    // the end of the row carries the names.
    EXPECT_EQ(ReadBack(dir, "csv", Check(dir, "--format csv --names fa.names fa.kvt FA.KVN", &status)),
              "row 'FA.KVN' - 'carries' 0/2 failed 3 5 1=0 2=1 3=1 0 3 1=0 2=1 1=0 2=0 " + message + " -\n");
    EXPECT_NE(ReadBack(dir, "junit", Check(dir, "--format junit --names fa.names fa.kvt FA.KVN", &status))
                  .find("  case 'FA_KVN' 'carries' 0/2 failure: " + message + "\n"),
              std::string::npos);
    EXPECT_EQ(ReadBack(dir, "gradescope", Check(dir, "--format gradescope --names fa.names fa.kvt FA.KVN", &status)),
              "result 0 / 2 'FA.KVN' - -\n  test 'carries' 0 / 2 failed " + message + "\n");
    // A pin the names file leaves out keeps its number alone; without
    // --names the JSON report has no names at all.
    WriteFile(dir.File("some.names"), "input 3 cin\noutput 2 cout\n");
    EXPECT_NE(Check(dir, "--names some.names fa.kvt FA.KVN", &status)
                  .find("inputs 1=0 2=1 3 (cin)=1, 0 clock pulses and 3 passes since the case began: expected 1=0 2 (cout)=1, got 1=0 "
                        "2 (cout)=0\n"),
              std::string::npos);
    // The truth job's columns take them too; Python's CSV reader and a
    // Markdown cell keep a name with a comma, a quote or a bar whole.
    WriteFile(dir.File("odd.names"), "input 1 a|b\ninput 3 c,\"x\"\noutput 2 cout\n");
    // Only the header row is printed, after a real CSV parser has split it: the name c,"x" must
    // come back as part of one column, not two. Columns run from the highest pin number to the
    // lowest, inputs before outputs.
    EXPECT_EQ(RunIn(dir.path(), Korvane + " truth --format csv --names odd.names FA.KVN | python3 -c 'import csv, sys; "
                                          "print(next(csv.reader(sys.stdin)))'", &out), 0);
    EXPECT_EQ(out, "['in3 (c,\"x\")', 'in2', 'in1 (a|b)', 'out2 (cout)', 'out1']\n");
    RunIn(dir.path(), Korvane + " truth --format markdown --names odd.names FA.KVN | head -1", &out);
    // A bare bar would end the Markdown cell, so it is written with a backslash before it; the
    // literal doubles that backslash. The comma and the quotes need no escape here.
    EXPECT_EQ(out, "| in3 (c,\"x\") | in2 | in1 (a\\|b) | out2 (cout) | out1 |\n");
    RunIn(dir.path(), Korvane + " truth --format json --names fa.names FA.KVN | python3 -c 'import json, sys; "
                                "print(json.load(sys.stdin)[\"names\"])'", &out);
    EXPECT_EQ(out, "{'inputs': ['a', 'b', 'cin'], 'outputs': ['sum', 'cout']}\n");
    // The same failure without the option: the reader finds no names for inputs or outputs, and
    // the message falls back to bare numbers.
    EXPECT_EQ(ReadBack(dir, "messages", Check(dir, "--format json fa.kvt FA.KVN", &status)),
              "names None None\n  case 'carries' step 3, line 5: inputs 1=0 2=1 3=1, 0 clock pulses and 3 passes since the case "
              "began: expected 1=0 2=1, got 1=0 2=0\n");
}

// A names file with a mistake stops the check and the truth job before
// any circuit runs: its line and what is wrong on standard error, nothing
// on standard output, status 2.
TEST(CheckJob, ANamesFileWithAMistakeIsRefusedWithItsLine) {
    TempDir dir;
    MakeClass(dir);
    // A names file that would block a plain read, since nothing ever writes to this FIFO. It lies
    // beside the class folder, so the check does not take it for a submission.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const struct {
        const char* names;   // the names file's text ("" and a name for the others)
        const char* option;
        const char* error;
    } cases[] = {
        {"input 1 a\ninput 1 b\n", "--names n", "n: line 2: input 1 named twice"},
        {"# ok\n\ninput 1 a\noutput 2 a\n", "--names n", "n: line 4: 'a' names input 1 already"},
        {"output 1 s\x1b[2J\n", "--names n", "n: line 1: a control character in the line"},
        {"input 0 a\n", "--names n", "n: line 1: '0' is no input number from 1 to 100"},
        {"input 1\n", "--names n", "n: line 1: no name after the number"},
        {"pin 1 a\n", "--names n", "n: line 1: 'pin' is none of input, output, clock, device"},
        {"", "--names fifo", "fifo: cannot read the names file (not a regular file)"},
        {"", "--names missing", "missing: cannot read the names file (No such file or directory)"},
        {"", "--names=", "--names needs a file name, not ''"},
    };
    // Every entry runs under both jobs. The job is a std::string so that the comparison below
    // looks at the text and not at a pointer.
    for (const auto& c : cases)
        for (const std::string job : {"check", "truth"}) {
            // The file n is rewritten for every run, so no entry sees the text of the one before;
            // entries that name another file leave it empty.
            WriteFile(dir.File("n"), c.names);
            // The operands are good ones: the test file loads, and alice.kvn is a correct circuit.
            // Only the names file can therefore cause status 2.
            const std::string operands = job == "check" ? " halfadd.kvt class" : " class/alice.kvn";
            std::string out;
            // If a run hangs on the FIFO, timeout ends it after 10 seconds with a status other
            // than 2, so the test fails instead of waiting for ever. Standard error goes to a file
            // of its own so that standard output can be shown to be empty.
            EXPECT_EQ(RunCommand("cd " + dir.path() + " && timeout 10 " + Korvane + " " + job + " " + c.option + operands + " 2>err", &out), 2)
                << job << " " << c.names;
            EXPECT_EQ(out, "") << c.names;
            const std::string err = ReadFile(dir.File("err"));
            // Only the first line is compared, and in full; whatever help follows it is free to
            // change.
            EXPECT_EQ(err.substr(0, err.find('\n')), "korvane " + job + ": " + c.error) << c.names;
        }
}

}  // namespace
