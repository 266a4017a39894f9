// SPDX-License-Identifier: MIT
// Verilog names that the tools take: a circuit file named after any
// reserved word of Verilog-2005 or SystemVerilog-2017, or after any port or
// signal of the module it becomes, gives a module that iverilog (both
// generations), verilator and yosys read without an error or a warning;
// --module refuses such a name and says why.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "hdl/verilog_names.h"
#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

// A circuit with every kind of inner name: two inputs, a D flip-flop on
// the clock (d1_q, d1_qb, d1_in1, d1_in2, their _next), a gate and two outputs.
const TestCircuit Circuit{2, {{1, 1}, {2, 1}}, {{7, {{0, 1}, {0, 0}}}, {1, {{1, 1}, {0, 2}}}}};

// The names of the module's ports and inner signals for that circuit.
const char* const InnerNames[] = {"step", "clock_level", "in1", "in2", "out1", "out2", "d1_q", "d1_qb",
                                  "d1_in1", "d1_in2", "d1_in1_next", "d1_q_next", "d2_q", "d2_in2_next"};

// Words the tools refuse as names, given apart from the table so that one
// the table lost is caught.
const char* const KnownReservedWords[] = {"casex", "wait", "force", "cell", "design", "library", "use", "config",
                                          "tran", "pullup", "primitive", "tri0", "unsigned", "automatic", "always_ff",
                                          "string", "interface", "module", "wire", "logic", "soft", "nettype"};

std::string Upper(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Runs a tool over the files in `dir`: its status is 0 and it says
// nothing of an error or a warning.
void ExpectClean(const TempDir& dir, const std::string& command) {
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), command + " 2>&1", &out), 0) << command << "\n" << out.substr(0, 3000);
    for (const char* word : {"rror", "arning", "%W", "%E"}) EXPECT_EQ(out.find(word), std::string::npos) << command << "\n" << out.substr(0, 3000);
}

TEST(VerilogNames, CircuitsNamedAfterEveryReservedWordAndInnerNameGiveModulesEveryToolTakes) {
    TempDir dir;
    std::set<std::string> names;
    for (const std::string& word : VerilogReservedWords()) names.insert(word);
    names.insert(std::begin(KnownReservedWords), std::end(KnownReservedWords));
    names.insert(std::begin(InnerNames), std::end(InnerNames));
    std::string files, top = "module every_name;\n";
    for (const std::string& word : names) {
        WriteFile(dir.File(Upper(word) + ".KVN"), CircuitFileText(Circuit));
        std::string out;
        ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog -o " + word + ".v " + Upper(word) + ".KVN", &out), 0) << out;
        const std::string text = ReadFile(dir.File(word + ".v"));
        const size_t at = text.find("\nmodule ") + 8;
        const std::string module = text.substr(at, text.find(' ', at) - at);
        EXPECT_NE(module, word);
        EXPECT_EQ(module.find(word), module.size() - word.size()) << "the file's name is kept: " << module;
        files += " " + word + ".v";
        top += "    " + module + " u_" + module + " (.step(1'b0), .clock_level(1'b0), .in1(1'b0), .in2(1'b0), .out1(), .out2());\n";
        EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog --module " + word + " " + Upper(word) + ".KVN", &out), 2) << word;
        const std::string why = IsVerilogReservedWord(word) ? "a reserved word of Verilog or SystemVerilog"
                                                            : "the name of a port or signal of the module";
        EXPECT_EQ(out, "korvane: '" + word + "' is no Verilog module name (" + why + ")\nTry 'korvane --help'.\n");
    }
    WriteFile(dir.File("every_name.v"), top + "endmodule\n");
    files += " every_name.v";
    ExpectClean(dir, "iverilog -g2005 -o /dev/null" + files);
    ExpectClean(dir, "iverilog -g2012 -o /dev/null" + files);
    ExpectClean(dir, "verilator --lint-only --top-module every_name" + files);
    ExpectClean(dir, "yosys -q -p 'read_verilog" + files + "; hierarchy -top every_name; proc; check -assert'");
    ExpectClean(dir, "yosys -q -p 'read_verilog -sv" + files + "; hierarchy -top every_name; proc; check -assert'");
}

// Every word of the table is one the tools refuse as a module's name: a
// word that is no reserved word would make a name the table changes for
// nothing. A plain name is taken, as a check of the check.
TEST(VerilogNames, EveryWordOfTheTableIsRefusedAsAModuleNameByATool) {
    TempDir dir;
    std::vector<std::string> words = VerilogReservedWords();
    words.push_back("plain_name");
    for (const std::string& word : words) {
        WriteFile(dir.File("m.v"), "module " + word + ";\nendmodule\n");
        std::string out;
        const bool refused = RunIn(dir.path(), "iverilog -g2012 -o /dev/null m.v", &out) != 0 ||
                             RunIn(dir.path(), "verilator --lint-only m.v", &out) != 0;
        EXPECT_EQ(refused, word != "plain_name") << word;
    }
}

// A names file's names become the ports, each made a Verilog name of its
// own: bits as a_0, reserved words, Korvane's inner names and names that
// meet after the cleaning kept apart; the comment names each device's net
// and cell; the module named after its file
// (here the same as a port) is kept apart from them too. All four tools
// take both forms.
TEST(VerilogNames, TheNetlistsNamesBecomePortsThatEveryToolTakes) {
    TempDir dir;
    auto port = [](const std::string& name, const char* direction, const std::string& bits) {
        return "\"" + name + "\": {\"direction\": \"" + direction + "\", \"bits\": [" + bits + "]}";
    };
    WriteFile(dir.File("n.json"), "{\"modules\": {\"t\": {\"ports\": {" + port("a", "input", "2, 3") + ", " +
                                      port("wire", "input", "4") + ", " + port("in1", "input", "5") + ", " +
                                      port("a_0", "input", "6") + ", " + port("9lives", "input", "7") + ", " +
                                      port("step", "output", "8") + ", " + port("d1_q", "output", "9") +
                                      "}, \"cells\": {\"g\": {\"type\": \"$_AND_\", \"connections\": {\"A\": [2], \"B\": [3], "
                                      "\"Y\": [8]}}, \"h\": {\"type\": \"$_XOR_\", \"connections\": {\"A\": [4], \"B\": [5], "
                                      "\"Y\": [9]}}}}}}\n");
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " import -o A_1.KVN --names n.names n.json", &out), 0) << out;
    EXPECT_EQ(ReadFile(dir.File("n.names")), "# The netlist's names of the circuit imported from n.json\ninput 1 a[0]\n"
                                             "input 2 a[1]\ninput 3 wire\ninput 4 in1\ninput 5 a_0\ninput 6 9lives\n"
                                             "output 1 step\noutput 2 d1_q\ndevice 1 cell g\ndevice 1 net step\n"
                                             "device 2 cell h\ndevice 2 net d1_q\n");
    const std::string ports = "    input wire a_0,\n    input wire a_1,\n    input wire p_wire,\n    input wire p_in1,\n"
                              "    input wire a_0_2,\n    input wire p_9lives,\n    output wire p_step,\n    output wire p_d1_q\n);\n";
    for (const char* form : {"", "--settled "}) {
        ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog " + form + "--names n.names -o " + (*form ? "s.v" : "e.v") + " A_1.KVN", &out), 0)
            << out;
        const std::string text = ReadFile(dir.File(*form ? "s.v" : "e.v"));
        EXPECT_NE(text.find("//   d1: AND, 2 input pins (net step, cell g)\n//   d2: XOR, 2 input pins (net d1_q, cell h)\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string(*form ? "module c_a_1 (\n" : "module c_a_1 (\n    input wire step,\n    input wire clock_level,\n") +
                            ports),
                  std::string::npos)
            << text;
    }
    for (const char* file : {"e.v", "s.v"}) {
        const std::string f = std::string(" ") + file;
        ExpectClean(dir, "iverilog -g2005 -o /dev/null" + f);
        ExpectClean(dir, "iverilog -g2012 -o /dev/null" + f);
        ExpectClean(dir, "verilator --lint-only" + f);
        ExpectClean(dir, "yosys -q -p 'read_verilog -sv" + f + "; proc; check -assert'");
    }
    EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog --names n.names --module a_0_2 A_1.KVN", &out), 2);
    EXPECT_EQ(out, "korvane: 'a_0_2' is no Verilog module name (the name of a port or signal of the module)\nTry 'korvane --help'.\n");
    EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog --names missing A_1.KVN", &out), 1);
    EXPECT_EQ(out, "korvane: missing: cannot read the names file (No such file or directory)\n");
}

}  // namespace
