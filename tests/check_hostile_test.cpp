// SPDX-License-Identifier: MIT
// korvane check against what a hostile or careless class hands in: names
// no report may choke on, links, unreadable and deep folders, damaged
// files, huge weights and huge test lines, outputs that would clash, a
// slow file among fast ones. Every report is read back by the readers a
// course system uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";
const std::string ReadReport = std::string("/usr/bin/python3 ") + KORVANE_SOURCE_DIR + "/tests/check/read_report.py ";

// Runs korvane with arguments in dir: standard output in *out (and
// standard error too when `with_errors`).
int Korv(const TempDir& dir, const std::string& arguments, std::string* out, bool with_errors = false) {
    return RunCommand("cd " + dir.path() + " && " + Korvane + " " + arguments + (with_errors ? " 2>&1" : ""), out);
}

// What reader `format` of read_report.py prints of report, run in dir.
std::string ReadBack(const TempDir& dir, const std::string& format, const std::string& report) {
    WriteFile(dir.File("report"), report);
    std::string out;
    EXPECT_EQ(RunCommand("cd " + dir.path() + " && " + ReadReport + format + " report", &out), 0) << report;
    return out;
}

// How often part occurs in text.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

const char HalfAdderTruth[] = "truth\n00 00\n01 01\n10 01\n11 10\n";

TEST(CheckHostile, NamesNoReportCanCarryAreMarkedAndEveryReportStaysWellFormed) {
    TempDir dir;
    mkdir(dir.File("class").c_str(), 0755);
    const std::vector<std::string> names = {"u\xEF\xBF\xBE" "fffe.kvn", "u\xEF\xBF\xBF" "ffff.kvn", "=HYPERLINK(1).kvn", "+1.kvn",
                                            "-x.kvn",  "@x.kvn", "esc\x1b[31mname.KVN", "dots.in.name.KVN", "bad\xff.kvn"};
    for (const std::string& name : names) WriteFile(dir.File("class/" + name), ReadFile(Examples + "FULLADD.KVN"));
    WriteFile(dir.File("t.kvt"), HalfAdderTruth);
    std::string junit, csv, json;
    EXPECT_EQ(Korv(dir, "check --format junit t.kvt class", &junit), 1);
    EXPECT_EQ(Korv(dir, "check --format csv t.kvt class", &csv), 1);
    EXPECT_EQ(Korv(dir, "check --format json t.kvt class", &json), 1);

    // XML 1.0 forbids U+FFFE and U+FFFF: written as a visible escape.
    const std::string suites = ReadBack(dir, "junit", junit);
    EXPECT_NE(suites.find("suite 'class/u\\\\uFFFEfffe.kvn'"), std::string::npos) << suites;
    EXPECT_NE(suites.find("suite 'class/u\\\\uFFFFffff.kvn'"), std::string::npos) << suites;
    // A classname holds no point, which a CI server would take for a package.
    EXPECT_NE(suites.find("case 'class/dots_in_name_KVN' "), std::string::npos) << suites;
    EXPECT_EQ(Occurrences(junit, "classname=\"class/dots.in"), 0);
    // Each failure says its message once.
    const std::string message = "expects 2 inputs; the circuit has 3 inputs";
    EXPECT_EQ(Occurrences(junit, message), static_cast<int>(names.size())) << junit;

    // A cell a spreadsheet would take for a formula starts with a '.
    EXPECT_EQ(RunCommand("cd " + dir.File("class") + " && " + Korvane + " check --format csv ../t.kvt -- *", &csv), 1);
    const std::string rows = ReadBack(dir, "csv", csv);
    for (const char* cell : {"=HYPERLINK(1).kvn", "+1.kvn", "-x.kvn", "@x.kvn"})
        EXPECT_NE(rows.find(std::string("row \"'") + cell + "\" - 't' 0/1 failed"), std::string::npos) << cell << "\n" << rows;
    for (const char* start : {"\n=", "\n+", "\n-", "\n@"}) EXPECT_EQ(csv.find(start), std::string::npos) << csv;

    // JSON holds the real names: each one opens as the report writes it.
    const std::string opened = ReadBack(dir, "names", json);
    EXPECT_EQ(Occurrences(opened, "opens "), static_cast<int>(names.size())) << opened;
    EXPECT_EQ(Occurrences(opened, "missing "), 0) << opened;
}

TEST(CheckHostile, EveryPathNotCheckedIsListedAndAnUnreadableFolderIsItsOwnResult) {
    TempDir dir;
    const std::string c = dir.File("class");
    mkdir(c.c_str(), 0755);
    WriteFile(dir.File("KEY.KVN"), ReadFile(Examples + "HALFADD.KVN"));
    WriteFile(c + "/ann.kvn", ReadFile(Examples + "HALFADD.KVN"));
    WriteFile(c + "/ben.Kvn", ReadFile(Examples + "HALFADD.KVN"));      // any case, as the help says
    WriteFile(c + "/cat.KVN.txt", ReadFile(Examples + "HALFADD.KVN"));
    mkdir((c + "/dan.KVN").c_str(), 0755);
    WriteFile(c + "/dan.KVN/inside.kvn", ReadFile(Examples + "HALFADD.KVN"));
    ASSERT_EQ(symlink("../KEY.KVN", (c + "/eve.kvn").c_str()), 0);       // a link to the answer key
    mkdir((c + "/fay").c_str(), 0755);
    WriteFile(c + "/fay/fay.kvn", ReadFile(Examples + "HALFADD.KVN"));
    // 70 folders deep, and a path past 4095 bytes.
    std::string deep = c + "/gus";
    for (int n = 0; n < 70; ++n) deep += "/d";
    std::string ignored;
    ASSERT_EQ(RunCommand("mkdir -p " + deep, &ignored), 0);
    WriteFile(deep + "/gus.kvn", ReadFile(Examples + "HALFADD.KVN"));
    std::string longest = c + "/hal";
    while (longest.size() < 4100) longest += "/" + std::string(200, 'h');
    ASSERT_EQ(RunCommand("mkdir -p " + longest, &ignored), 0);
    WriteFile(longest.substr(0, longest.rfind('/')) + "/hal.kvn", "");   // only the folder's path is too long
    WriteFile(dir.File("t.kvt"), HalfAdderTruth);

    // An unreadable folder: as a user who may not read it (root may read anything).
    mkdir((c + "/ivy").c_str(), 0755);
    WriteFile(c + "/ivy/ivy.kvn", ReadFile(Examples + "HALFADD.KVN"));
    chmod((c + "/ivy").c_str(), 0);
    // The user runs a copy of korvane in the test's folder, which it may
    // reach wherever the build lies.
    const std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    chmod(dir.path().c_str(), 0755);
    std::string text;
    ASSERT_EQ(RunCommand("cp " + Korvane + " " + dir.File("korvane"), &text), 0);
    const int status = RunCommand("cd " + dir.path() + " && " + as_user + "./korvane check t.kvt class", &text);
    chmod((c + "/ivy").c_str(), 0755);
    EXPECT_EQ(status, 1);
    const std::string hal = longest.substr(dir.path().size() + 1);
    const std::string hal_file = hal.substr(0, hal.rfind('/')) + "/hal.kvn";
    EXPECT_EQ(text,
              "PASS  class/ann.kvn  1/1 points\n"
              "PASS  class/ben.Kvn  1/1 points\n"
              "PASS  class/dan.KVN/inside.kvn  1/1 points\n"
              "PASS  class/fay/fay.kvn  1/1 points\n"
              "PASS  " + deep.substr(dir.path().size() + 1) + "/gus.kvn  1/1 points\n"
              "FAIL  " + hal_file + ": Not a circuit file: it holds no circuit.  0/1 points\n"
              "FAIL  class/ivy: Cannot read the folder: Permission denied.  0/1 points\n"
              "SKIP  class/cat.KVN.txt: not named .KVN (in any case)\n"
              "SKIP  class/dan.KVN: a folder named like a circuit file (the files in it are searched)\n"
              "SKIP  class/eve.kvn: a symbolic link to ../KEY.KVN (--follow-links follows it)\n"
              "SKIP  " + hal + ": a path longer than 4095 bytes\n"
              "5 passed, 2 failed, 4 paths not checked\n");

    // Named on the command line (as a pattern names it), a link fails unless followed.
    EXPECT_EQ(Korv(dir, "check t.kvt class/eve.kvn class/ann.kvn", &text), 1);
    EXPECT_EQ(text, "FAIL  class/eve.kvn: Not checked: a symbolic link to ../KEY.KVN (--follow-links follows it).  0/1 points\n"
                    "PASS  class/ann.kvn  1/1 points\n1 passed, 1 failed\n");
    // Followed on request, and marked.
    EXPECT_EQ(Korv(dir, "check --follow-links t.kvt class/eve.kvn class/ann.kvn", &text), 0) << text;
    EXPECT_EQ(Korv(dir, "check --follow-links t.kvt class", &text), 1);
    EXPECT_NE(text.find("PASS  class/eve.kvn  1/1 points\n      note: a symbolic link to ../KEY.KVN, followed\n"), std::string::npos)
        << text;
    const std::string json = [&] {
        std::string out;
        Korv(dir, "check --follow-links --format json t.kvt class", &out);
        return ReadBack(dir, "json", out);
    }();
    EXPECT_NE(json.find("file 'class/eve.kvn' True 1/1 - - a symbolic link to ../KEY.KVN, followed\n"), std::string::npos) << json;
    EXPECT_NE(json.find("skipped 'class/cat.KVN.txt' not named .KVN (in any case)\n"), std::string::npos) << json;
}

TEST(CheckHostile, ADamagedFileIsThatFilesErrorWithThePlaceItEnds) {
    TempDir dir;
    // The full adder's first lines: 3 counts, 2 outputs of 2 lines, then
    // devices of 9 lines (3 numbers, 2 inputs of 2, a position of 2).
    const std::string whole = ReadFile(Examples + "FULLADD.KVN");
    auto first_lines = [&](int lines) {
        size_t cut = 0;
        for (int n = 0; n < lines; ++n) cut = whole.find('\n', cut) + 1;
        return whole.substr(0, cut);
    };
    const struct {
        std::string bytes, said;
    } cases[] = {
        {"", "Not a circuit file: it holds no circuit."},
        {std::string(3000, '\0'), "Not a circuit file: it holds no circuit."},
        {"5\r\n3\r\n", "Not a circuit file: the file ends inside its three counts."},
        {first_lines(3), "Not a circuit file: the file ends before circuit output 1."},
        {first_lines(7), "Not a circuit file: the file ends before device 1 (of 5)."},
        {first_lines(24), "Not a circuit file: the file ends inside device 2 (of 5)."},
        {first_lines(47), "Not a circuit file: the file ends inside device 5 (of 5)."},
        {"1\r\n1\r\n2\r\n1\r\n1\r\n", "Not a circuit file: the file ends before circuit output 2."},
        {whole + "\x1a", ""},   // code 26 ends a file, as File, Load reads it
    };
    WriteFile(dir.File("t.kvt"), "inputs 0 0 0\nevaluate\nexpect x x\n");
    for (const auto& c : cases) {
        WriteFile(dir.File("s.kvn"), c.bytes);
        std::string out;
        EXPECT_EQ(Korv(dir, "check t.kvt s.kvn", &out), c.said.empty() ? 0 : 1) << out;
        if (!c.said.empty()) {
            EXPECT_EQ(out, "FAIL  s.kvn: " + c.said + "  0/1 points\n0 passed, 1 failed\n");
        }
        EXPECT_EQ(Korv(dir, "truth s.kvn", &out, true), c.said.empty() ? 0 : 1) << out;
    }
}

TEST(CheckHostile, HugeWeightsAddUpAndAMillionWordLineReadsInLinearTime) {
    TempDir dir;
    std::string tests;
    for (int n = 0; n < 3000; ++n) tests += "case c" + std::to_string(n) + "\npoints 1000000\ninputs 1 1\nevaluate 2\nexpect 0 1\n";
    WriteFile(dir.File("heavy.kvt"), tests);
    std::string out;
    EXPECT_EQ(Korv(dir, "check heavy.kvt " + Examples + "HALFADD.KVN", &out), 0);
    EXPECT_EQ(out, "PASS  " + Examples + "HALFADD.KVN  3000000000/3000000000 points\n1 passed, 0 failed\n");
    EXPECT_EQ(Korv(dir, "check --format gradescope heavy.kvt " + Examples + "HALFADD.KVN", &out), 0);
    EXPECT_EQ(out.substr(0, 46), "{\"score\": 3000000000, \"max_score\": 3000000000,");

    // A million words on one line (that took minutes when each word's column
    // was counted from the start of its line): refused at once, where it fails.
    std::string line = "expect";
    for (int n = 0; n < 1000000; ++n) line += " x";
    WriteFile(dir.File("long.kvt"), line + " 2\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Korv(dir, "check long.kvt " + Examples + "HALFADD.KVN", &out, true), 2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(out, "korvane check: long.kvt:1:2000008: expected 0, 1 or x, found '2'\n");
    EXPECT_LT(seconds, 10.0);
}

TEST(CheckHostile, AnEmptyOutputNameAndTwoOutputsToOneFileAreRefused) {
    TempDir dir;
    WriteFile(dir.File("keys"), "qy");
    const struct {
        std::string arguments, said;
    } cases[] = {
        {"--keys keys --vcd '' ", "korvane: option --vcd needs a FILE, not ''"},
        {"--keys keys --transcript '' ", "korvane: option --transcript needs a FILE, not ''"},
        {"--keys keys --vcd out --transcript out ", "korvane: --transcript and --vcd name one file, 'out'"},
        {"--keys keys --screen out --screenshot ./out ", ""},   // apart until out exists: then the same file
        {"tests -o '' " + Examples + "HALFADD.KVN", "korvane tests: -o needs a file name, not ''"},
        {"check --roster '' x.kvt y.kvn", "korvane check: --roster needs a file name, not ''"},
    };
    for (const auto& c : cases) {
        std::string out;
        const int status = Korv(dir, c.arguments, &out, true);
        if (c.said.empty()) {
            EXPECT_EQ(status, 0) << c.arguments << out;
            continue;
        }
        EXPECT_EQ(status, 2) << c.arguments << out;
        EXPECT_EQ(out.substr(0, c.said.size()), c.said) << c.arguments;
        EXPECT_EQ(access(dir.File("out").c_str(), F_OK) == 0 && c.arguments.find("out --transcript") != std::string::npos, false);
    }
    std::string out;
    EXPECT_EQ(Korv(dir, "--keys keys --screen out --screenshot ./out ", &out, true), 2);
    EXPECT_NE(out.find("--screen and --screenshot name one file, 'out'"), std::string::npos) << out;
}

TEST(CheckHostile, TheWatchdogBlamesTheSlowFileAndNoFileAfterIt) {
    TempDir dir;
    // Settling ends at once on a circuit that settles; on the latch straight
    // after loading, which races for ever, it runs every pass it may.
    std::string tests = "case settles\n";
    for (int n = 0; n < 400; ++n) tests += "settle 1000000\n";
    WriteFile(dir.File("t.kvt"), tests + "expect x\n");
    std::string files, expected;
    for (int n = 0; n < 7; ++n) {
        const bool slow = n == 3;
        const std::string name = "f" + std::to_string(n) + ".kvn";
        WriteFile(dir.File(name), ReadFile(Examples + (slow ? "SRLATCH.KVN" : n % 2 ? "HALFADD.KVN" : "MUX2.KVN")));
        files += " " + name;
        expected += slow ? "FAIL  " + name + ": The check took longer than 1 s.  0/1 points\n" : "PASS  " + name + "  1/1 points\n";
    }
    for (const char* jobs : {"1", "2", "4"}) {
        std::string out;
        EXPECT_EQ(Korv(dir, std::string("check --time-limit 1 -j ") + jobs + " t.kvt" + files, &out), 1);
        EXPECT_EQ(out, expected + "6 passed, 1 failed\n") << jobs;
    }
}

}  // namespace
