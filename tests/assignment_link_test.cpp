// SPDX-License-Identifier: MIT
// Assignments: `korvane link` as a teacher runs it (the address it prints,
// unpacked again, and the files it refuses), the hand-in names, and the
// page's Check of the circuit in memory against `korvane check` of the
// same file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <map>
#include <string>

#include "check/assignment.h"
#include "check/check_in_memory.h"
#include "check/circuit_load.h"
#include "files/circuit_file.h"
#include "circuit/circuit.h"
#include "tests/support/files.h"

namespace {

// Drives the command through a shell and takes its output apart with separate code, so packing and
// unpacking are checked against each other. Link runs the command, Parts splits the printed
// address at '#' and '&', and Unpacked turns each part's data back into bytes to compare with the
// example files. The naming and title rules are called directly. The last test works on the global
// circuit tables, so each example must be loaded before it is changed, captured and checked.
const std::string Korvane = KORVANE_BINARY;
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";

// Runs `korvane link ARGUMENTS` in dir: its status, standard output in
// *out and standard error in *err.
int Link(const TempDir& dir, const std::string& arguments, std::string* out, std::string* err) {
    // The shell changes into dir first, so files can be named without a path and messages show
    // those bare names; a relative Korvane path would no longer resolve. Arguments go to the shell
    // unquoted, which is why cases carry their own quotes and can use $(printf ...).
    const int status = RunCommand("cd " + dir.path() + " && " + Korvane + " link " + arguments + " 2>" + dir.File("err"), out);
    *err = ReadFile(dir.File("err"));
    return status;
}

// The bytes of base64url text packed with raw deflate; "<damaged>" when
// it does not unpack.
std::string Unpacked(const std::string& data) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string packed;
    // Bits not yet written out wait at the low end of this word, and held counts them. Older bits
    // shift off the top harmlessly because the word is unsigned.
    uint32_t bits = 0;
    int held = 0;
    for (const char c : data) {
        const size_t digit = digits.find(c);
        if (digit == std::string::npos) return "<damaged>";
        bits = bits << 6 | static_cast<uint32_t>(digit);
        held += 6;
        // Each digit adds six bits, and a byte leaves from the top once eight are held. For "TW"
        // the digits are 19 and 22: bits is 19 * 64 + 22 = 1238, held goes from 12 to 4, and 1238
        // >> 4 = 77, the letter 'M'. Fewer than eight bits left at the end are padding and are
        // dropped.
        if (held >= 8) packed += static_cast<char>((bits >> (held -= 8)) & 0xff);
    }
    z_stream stream{};
    // Negative window bits tell zlib to expect raw deflate, with no header or checksum around it;
    // 15 is the largest window, 32 KB.
    inflateInit2(&stream, -15);
    // One inflate call must finish the whole part, so the buffer is 8 MB, well over the 1024 KB of
    // tests a link carries. Output that did not fit would end without Z_STREAM_END and count as
    // damaged.
    std::string out(8 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : "<damaged>";
}

// The address split at '#': the base, and each NAME=DATA part unpacked
// (under "order", the names as they come).
std::map<std::string, std::string> Parts(const std::string& address) {
    std::map<std::string, std::string> parts;
    const size_t hash = address.find('#');
    parts["base"] = address.substr(0, hash);
    std::string rest = address.substr(hash + 1);
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    // Each pass takes the text up to the next '&' or the end. After the last part, at is one past
    // rest.size(), which ends the loop.
    for (size_t at = 0; at <= rest.size();) {
        size_t end = rest.find('&', at);
        if (end == std::string::npos) end = rest.size();
        const std::string part = rest.substr(at, end - at);
        const size_t equals = part.find('=');
        parts[part.substr(0, equals)] = Unpacked(part.substr(equals + 1));
        // The map sorts its keys, so the order in the address is kept separately: a circuit part
        // followed by a title part gives "circuit title".
        parts["order"] += (parts["order"].empty() ? "" : " ") + part.substr(0, equals);
        at = end + 1;
    }
    return parts;
}

TEST(LinkJob, TheAddressCarriesTheCircuitTestsAndTitleAsTheirBytes) {
    TempDir dir;
    WriteFile(dir.File("A.KVN"), ReadFile(Examples + "COUNT3.KVN"));
    WriteFile(dir.File("a.kvt"), ReadFile(Examples + "COUNT3.kvt"));
    // order is the order of parts in the address, not of the arguments: the first case names the
    // tests and title before the circuit, yet expects the circuit first.
    struct Case {
        std::string arguments, base, order, title;
    } cases[] = {
        {"--tests a.kvt --title 'Zähler: 3 Bits' A.KVN", "http://127.0.0.1:8080/", "circuit tests title", "Zähler: 3 Bits"},
        {"A.KVN", "http://127.0.0.1:8080/", "circuit", ""},
        {"--base https://course.example/lab/korvane/ --tests a.kvt", "https://course.example/lab/korvane/", "tests", ""},
        {"--title 'Count' --base=http://h/k/index.html -- A.KVN", "http://h/k/index.html", "circuit title", "Count"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(Link(dir, c.arguments, &out, &err), 0) << c.arguments << err;
        EXPECT_EQ(err, "") << c.arguments;
        ASSERT_EQ(out.back(), '\n') << c.arguments;
        std::map<std::string, std::string> parts = Parts(out);
        EXPECT_EQ(parts["base"], c.base) << c.arguments;
        EXPECT_EQ(parts["order"], c.order) << c.arguments;
        const bool circuit = c.order.find("circuit") != std::string::npos, tests = c.order.find("tests") != std::string::npos;
        // Reading a missing name from the map gives "", so a part that was not asked for compares
        // equal to the empty string; the order check above shows that it is really absent.
        EXPECT_EQ(parts["circuit"], circuit ? ReadFile(Examples + "COUNT3.KVN") : "") << c.arguments;
        EXPECT_EQ(parts["tests"], tests ? ReadFile(Examples + "COUNT3.kvt") : "") << c.arguments;
        EXPECT_EQ(parts["title"], c.title) << c.arguments;
    }
}

// Status 1 goes with files that are refused or a link that grows too long, status 2 with faulty
// arguments. Only the start of each message is compared, so an entry may stop before wording that
// varies.
TEST(LinkJob, RefusesWhatALinkCannotCarryAndPrintsNoAddress) {
    TempDir dir;
    WriteFile(dir.File("A.KVN"), ReadFile(Examples + "HALFADD.KVN"));
    WriteFile(dir.File("a.kvt"), ReadFile(Examples + "HALFADD.kvt"));
    // With its line end this file is one byte over the limit.
    WriteFile(dir.File("big.kvt"), std::string(LinkTestsBytesMost, '#') + "\n");
    WriteFile(dir.File("big.KVN"), ReadFile(Examples + "HALFADD.KVN") + std::string(LinkCircuitBytesMost, ' '));
    WriteFile(dir.File("bad.kvt"), "case one\ninputs 0 2\n");
    WriteFile(dir.File("junk.KVN"), "garbage\r\n");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    mkfifo(dir.File("fifo.kvt").c_str(), 0644);
    // Comments of random letters: within the test file's limit, but past the link's once packed.
    std::string noise;
    // A fixed start value makes the same noise on every run. Letters drawn from 64 carry six bits
    // a byte, so deflate saves about a quarter at best, and base64url adds a third again. The 1000
    // bytes left over make room for the example appended below.
    for (uint32_t state = 1; noise.size() < LinkTestsBytesMost - 1000;) {
        noise += noise.size() % 64 == 0 ? "\n# " : "";
        state = state * 1103515245 + 12345;
        noise += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"[(state >> 16) & 63];
    }
    WriteFile(dir.File("noise.kvt"), noise + "\n" + ReadFile(Examples + "HALFADD.kvt"));
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"--tests missing.kvt A.KVN", 1, "korvane link: missing.kvt: No such file or directory\n"},
        {"--tests big.kvt A.KVN", 1, "korvane link: big.kvt: larger than 1024 KB, more than a link carries\n"},
        {"--tests a.kvt big.KVN", 1, "korvane link: big.KVN: larger than 64 KB, more than a link carries\n"},
        {"--tests a.kvt junk.KVN", 1, "korvane link: junk.KVN: Not a circuit file.\n"},
        {"--tests a.kvt .", 1, "korvane link: .: not a regular file\n"},
        {"--tests fifo.kvt A.KVN", 1, "korvane link: fifo.kvt: not a regular file\n"},
        {"--tests bad.kvt A.KVN", 1, "korvane link: bad.kvt:2:"},
        {"--tests noise.kvt A.KVN", 1, "korvane link: the link would be "},
        {"", 2, "korvane link: no circuit file and no test file\n"},
        {"A.KVN A.KVN", 2, "korvane link: one circuit file at most\n"},
        {"--base ftp://h/ A.KVN", 2, "korvane link: --base takes the page's http:// or https:// address"},
        {"--base 'http://h/#circuit=x' A.KVN", 2, "korvane link: --base takes"},
        {"--title \"$(printf 'a\\033[2Jb')\" A.KVN", 2, "korvane link: --title takes a text of at most 120 characters"},
        {"--title " + std::string(121, 'x') + " A.KVN", 2, "korvane link: --title takes"},
        {"--title \"$(printf '\\377')\" A.KVN", 2, "korvane link: --title takes"},
        {"--jobs 2 A.KVN", 2, "korvane link: "},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(Link(dir, c.arguments, &out, &err), c.status) << c.arguments;
        EXPECT_EQ(out, "") << c.arguments;
        EXPECT_EQ(err.substr(0, c.message.size()), c.message) << c.arguments;
    }
    // Just at the limits, the link is made.
    WriteFile(dir.File("full.kvt"), std::string(LinkTestsBytesMost - 1, '#') + "\n" + ReadFile(Examples + "HALFADD.kvt"));
    std::string out, err;
    // The '#' line and its line end fill the limit exactly, so the example appended after them
    // takes the file over it and the status is 1.
    EXPECT_EQ(Link(dir, "--tests full.kvt --title " + std::string(120, 'x') + " A.KVN", &out, &err), 1) << err;
    // With 200 bytes spared the whole file fits. The long run of '#' packs to very little, so the
    // length of the link is no obstacle, and the 120-character title is also accepted.
    WriteFile(dir.File("full.kvt"), std::string(LinkTestsBytesMost - 200, '#') + "\n" + ReadFile(Examples + "HALFADD.kvt"));
    EXPECT_EQ(Link(dir, "--tests full.kvt --title " + std::string(120, 'x') + " A.KVN", &out, &err), 0) << err;
    EXPECT_EQ(Parts(out)["tests"], ReadFile(dir.File("full.kvt")));
}

TEST(Assignment, HandInNamesAndPlainTitles) {
    // The pairs pin these rules: each run of bytes other than ASCII letters and digits becomes one
    // hyphen, hyphens at the ends go, and at most 40 characters stay. In the last pair the cut
    // falls just after the hyphen, at 39 + 1, so that hyphen goes too.
    const std::pair<std::string, std::string> names[] = {
        {"Half adder", "Half-adder.KVN"},
        {"  Lab 3: the 4-bit counter (v2)!  ", "Lab-3-the-4-bit-counter-v2.KVN"},
        {"--x--y--", "x--y.KVN"},
        {"Zähler", "Z-hler.KVN"},
        {"../../etc/passwd", "etc-passwd.KVN"},
        {"", "ASSIGNMENT.KVN"},
        {"ÄÖÜ ?", "ASSIGNMENT.KVN"},
        {std::string(60, 'a'), std::string(40, 'a') + ".KVN"},
        {std::string(39, 'a') + " b", std::string(39, 'a') + ".KVN"},
    };
    for (const auto& [title, name] : names) EXPECT_EQ(HandInFileName(title), name) << title;
    // Refused are 121 characters, control characters (U+0085, written "\xc2\x85", among them) and
    // bytes that are not UTF-8, such as lead bytes with nothing after them. The last title is 119
    // characters in 120 bytes.
    const std::pair<std::string, bool> titles[] = {
        {"Half adder", true},      {"Zähler \\ 3", true},        {std::string(120, 'x'), true},
        {std::string(121, 'x'), false}, {std::string(60, 'x') + std::string(30, '\xc3') , false},
        {"tab\there", false},      {"\x1b[2J", false},          {"\xff", false},
        {"\xc2\x85", false},       {std::string(120, 'x').replace(0, 2, "\xc3\xa4"), true},
    };
    for (const auto& [title, plain] : titles) EXPECT_EQ(PlainTitle(title), plain) << title;
}

// The page's Check of the circuit in the tables: the very report `korvane
// check` writes for the same file, and the program's circuit left as it was,
// its unsaved change included.
TEST(Assignment, TheCheckInMemoryIsTheCommandsReportAndChangesNothing) {
    TempDir dir;
    const std::string tests_text = "case first\ninputs 1 1\nevaluate 2\nexpect 1 1\ncase second\npoints 3\ninputs 0 1\nevaluate 2\nexpect 1 0\n";
    WriteFile(dir.File("t.kvt"), tests_text);
    TestFile tests;
    std::string error;
    ASSERT_TRUE(ParseTestFile("t.kvt", tests_text, false, &tests, &error)) << error;
    for (const char* example : {"HALFADD", "FULLADD", "MUX2"}) {
        ASSERT_EQ(LoadCircuitForJob(Examples + example + ".KVN"), "");
        Positions[1].X += 8;     // a change the program has not saved
        ASSERT_TRUE(CircuitDiffersFromSaved());
        std::string before, after, report;
        // The circuit is captured as file text before the check, so that comparing it with the
        // text taken afterwards shows any change the check left in the tables.
        ASSERT_TRUE(FormatCircuitFile(&before));
        ASSERT_TRUE(CheckCircuitInMemory(tests, dir.File("scratch.KVN"), "Lab-1.KVN", &report));
        ASSERT_TRUE(FormatCircuitFile(&after));
        EXPECT_EQ(after, before) << example;
        EXPECT_TRUE(CircuitDiffersFromSaved()) << example;
        EXPECT_FALSE(std::ifstream(dir.File("scratch.KVN")).good()) << example;
        // The command gets the captured text, moved device included, under the name given to the
        // check in memory. Both reports can then match byte for byte, file name and all.
        WriteFile(dir.File("Lab-1.KVN"), before);
        std::string command;
        RunCommand("cd " + dir.path() + " && " + Korvane + " check --format text t.kvt Lab-1.KVN", &command);
        EXPECT_EQ(report, command) << example;
        EXPECT_NE(report.find("Lab-1.KVN"), std::string::npos);
    }
    // A circuit the file cannot carry: no check, nothing changed.
    DeviceCount = MaxDevices + 1;
    // A marker text shows that a refused check leaves the caller's report alone.
    std::string report = "untouched";
    EXPECT_FALSE(CheckCircuitInMemory(tests, dir.File("scratch.KVN"), "Lab-1.KVN", &report));
    EXPECT_EQ(report, "untouched");
    EXPECT_EQ(DeviceCount, MaxDevices + 1);
    // The tables are global, so the impossible device count must not stay behind for a later test
    // in the same process.
    ClearCircuitTables();
}

}  // namespace
