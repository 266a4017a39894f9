// SPDX-License-Identifier: MIT
// Verilog out, proved with the real tools: random circuits exported in the
// exact form and driven by a generated test bench through the same Inputs,
// Evaluate and Clock commands as a headless Korvane give the transcript's
// outputs at every report in Icarus Verilog and in Verilator; the settled
// form's truth table equals Korvane's; yosys reads both forms without a
// warning.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"

namespace {

// Path of the program under test, set by the build. It is pasted unquoted into shell command
// lines, so it has to be a single shell word.
const std::string Korvane = KORVANE_BINARY;

// Runs Korvane headless on `circuit` with `script`; the transcript.
std::string Transcript(const TempDir& dir, const std::string& circuit, const std::string& script) {
    // The names keys and transcript are fixed, so one folder serves many circuits: a later call
    // overwrites both files, and the transcript is read back before that can happen.
    WriteFile(dir.File("keys"), script);
    std::string out;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    const int status = RunIn(dir.path(), Korvane + " --keys keys --transcript transcript " + circuit, &out);
    EXPECT_EQ(status, 0) << circuit << ": " << out;
    return ReadFile(dir.File("transcript"));
}

// Runs the verilog command with `args`, which carry the options, the circuit file and, with -o,
// the file to write. Returns what the command printed.
std::string Export(const TempDir& dir, const std::string& args) {
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog " + args, &out), 0) << args << ": " << out;
    return out;
}

// yosys reads the files, runs proc and check -assert; what it warns.
void ExpectYosysReadsCleanly(const TempDir& dir, const std::string& files) {
    std::string out;
    // proc turns the always blocks into registers and logic first, so that check looks at a plain
    // netlist; -assert makes yosys fail when check finds a problem.
    EXPECT_EQ(RunIn(dir.path(), "yosys -q -p 'read_verilog " + files + "; proc; check -assert'", &out), 0) << out;
    // Warnings alone leave the exit status at 0, so they have to be looked for in the text; -q
    // keeps the ordinary log out of it.
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
}

struct ExactCase {
    TestCircuit circuit;
    std::vector<TestCommand> commands;
    std::string expected;   // "cN <outputs>" per report
};

// Thirty circuits share one test bench, so each simulator is built and run once. The initial block
// runs the statements in the order they were added, which is why the printed lines can be compared
// with `expected` as one string.
TEST(VerilogOut, RandomCircuitsInTheExactFormGiveTheTranscriptsOutputsInIcarusAndVerilator) {
    TempDir dir;
    // A fixed seed makes a failure repeatable. Circuits and commands draw from the same generator,
    // so one more draw anywhere changes the cases after it.
    std::mt19937 random(2026);
    // Instances must stand outside the initial block and statements inside it, so the two are
    // gathered apart and joined when tb.v is written.
    std::string bench = "module tb;\n", statements, expected, files;
    for (int n = 0; n < 30; ++n) {
        const std::string name = std::string("c").append(std::to_string(n));
        ExactCase c{RandomCircuit(&random), {}, ""};
        c.commands = RandomCommands(&random, c.circuit.inputs, 14);
        WriteFile(dir.File(name + ".KVN"), CircuitFileText(c.circuit));
        // The circuit's name goes in front of a report, so a mismatch in the joined text shows
        // which circuit it belongs to.
        for (const std::string& report : ReportedOutputs(Transcript(dir, name + ".KVN", KeyScriptOf(c.commands))))
            expected += name + " " + report + "\n";
        Export(dir, "--module " + name + " -o " + name + ".v " + name + ".KVN");
        const int outputs = static_cast<int>(c.circuit.outputs.size());
        bench += BenchInstance(name, name, c.circuit.inputs, outputs);
        statements += BenchStatements(name, c.circuit.inputs, outputs, c.commands);
        files += " " + name + ".v";
    }
    // Two empty strings would compare equal, so this makes sure that the sessions really reported
    // something.
    ASSERT_GT(expected.size(), 300u);
    WriteFile(dir.File("tb.v"), bench + "    initial begin\n" + statements + "        $finish;\n    end\nendmodule\n");
    ExpectYosysReadsCleanly(dir, files);
    std::string icarus;
    // With -n, vvp ends at a $stop or an interrupt instead of waiting at its prompt.
    ASSERT_EQ(RunIn(dir.path(), "iverilog -o sim tb.v" + files + " && vvp -n sim", &icarus), 0) << icarus;
    EXPECT_EQ(icarus, expected);
    std::string verilator;
    // The build's messages go to build.log because the simulation's output is compared exactly,
    // and grep drops the line Verilator's runtime prints at $finish. The pipe's status is grep's,
    // so a simulation that prints nothing else fails here too.
    ASSERT_EQ(RunIn(dir.path(), "verilator --binary -j 4 -Wno-fatal -Wno-lint --Mdir obj --top-module tb -o tbsim tb.v" +
                                    files + " >build.log 2>&1 && ./obj/tbsim | grep -v '\\$finish'",
                    &verilator),
              0)
        << ReadFile(dir.File("build.log")) << verilator;
    EXPECT_EQ(verilator, expected);
}

// "Inputs: 011 Outputs: 10" lines of a truth table, each with `name` in front.
std::string TruthLines(const std::string& name, const std::string& transcript) {
    std::istringstream lines(transcript);
    std::string line, rows;
    // rfind with position 0 matches only at the start of the line, so other screen text is
    // dropped. getline removes the line end, which is put back.
    while (std::getline(lines, line))
        if (line.rfind("Inputs: ", 0) == 0) rows += name + " " + line + "\n";
    return rows;
}

// Test-bench statements that print the settled module's truth table in
// Korvane's form, highest circuit input and output first.
std::string TruthBench(const std::string& name, int inputs, int outputs) {
    // For s0 with 2 inputs `ins` becomes "s0_in2, s0_in1", and r counts from 0 to 3. At r = 2 the
    // concatenation takes the low two bits, 10, so in2 is 1 and in1 is 0.
    std::string ins, outs, fmt_in, fmt_out, text;
    for (int k = inputs; k >= 1; --k) ins += (ins.empty() ? "" : ", ") + name + std::string("_in").append(std::to_string(k));
    for (int k = outputs; k >= 1; --k) outs += (outs.empty() ? "" : ", ") + name + std::string("_out").append(std::to_string(k));
    text += std::string("        for (r = 0; r < ").append(std::to_string(1 << inputs)) + "; r = r + 1) begin\n";
    // The delay of one time unit lets the module's outputs follow the new inputs before $display
    // reads them.
    text += "            {" + ins + "} = r; #1;\n";
    text += "            $display(\"" + name + " Inputs: %b Outputs: %b\", {" + ins + "}, {" + outs + "});\n";
    return text + "        end\n";
}

// Declares the registers and wires that TruthBench drives and prints, so both must build the same
// names. Ports are connected by name, as in .in1(s0_in1). An output's entry always begins with a
// comma, so the circuit needs at least one input.
std::string SettledInstance(const std::string& name, int inputs, int outputs) {
    std::string text, ports;
    for (int k = 1; k <= inputs; ++k) {
        text += "    reg " + name + std::string("_in").append(std::to_string(k)) + " = 0;\n";
        ports += (ports.empty() ? "" : ", ") + std::string(".in") + std::to_string(k) + "(" + name + std::string("_in").append(std::to_string(k)) + ")";
    }
    for (int k = 1; k <= outputs; ++k) {
        text += "    wire " + name + std::string("_out").append(std::to_string(k)) + ";\n";
        ports += std::string(", .out").append(std::to_string(k)) + "(" + name + std::string("_out").append(std::to_string(k)) + ")";
    }
    return text + "    " + name + " " + name + "_dut(" + ports + ");\n";
}

TEST(VerilogOut, TheSettledFormsTruthTableEqualsKorvanesInIcarus) {
    TempDir dir;
    std::mt19937 random(1981);
    // One loop variable is enough for the whole bench, since the loops run one after another in a
    // single initial block.
    std::string bench = "module tb;\n    integer r;\n", statements, expected, files;
    for (int n = 0; n < 25; ++n) {
        const std::string name = std::string("s").append(std::to_string(n));
        const TestCircuit circuit = RandomSettledCircuit(&random);
        WriteFile(dir.File(name + ".KVN"), CircuitFileText(circuit));
        // The keys ask for the truth table and then end the session; TruthLines keeps only the
        // table's rows.
        expected += TruthLines(name, Transcript(dir, name + ".KVN", "tqy"));
        Export(dir, "--settled --module " + name + " -o " + name + ".v " + name + ".KVN");
        const int outputs = static_cast<int>(circuit.outputs.size());
        bench += SettledInstance(name, circuit.inputs, outputs);
        statements += TruthBench(name, circuit.inputs, outputs);
        files += " " + name + ".v";
    }
    ASSERT_GT(expected.size(), 1000u);
    WriteFile(dir.File("tb.v"), bench + "    initial begin\n" + statements + "        $finish;\n    end\nendmodule\n");
    ExpectYosysReadsCleanly(dir, files);
    std::string icarus;
    ASSERT_EQ(RunIn(dir.path(), "iverilog -o sim tb.v" + files + " && vvp -n sim", &icarus), 0) << icarus;
    EXPECT_EQ(icarus, expected);
}

TEST(VerilogOut, TheSettledFormRefusesWhatItCannotHoldAndNamesTheDevice) {
    // A circuit is its number of inputs, its outputs, then its devices as a kind and the sources
    // of its pins. As a source, {0, 1} is circuit input 1, {0, 0} the clock and {2, 1} comes from
    // device 2.
    const struct {
        TestCircuit circuit;
        const char* message;
    } cases[] = {
        {{1, {{2, 1}}, {{6, {{0, 1}}}, {7, {{1, 1}, {0, 0}}}}}, "device 2 (D Flip Flop) is a flip-flop"},
        {{1, {{1, 1}}, {{1, {{0, 1}, {2, 1}}}, {6, {{0, 1}}}}}, "device 1 (AND) is driven by device 2"},
        {{1, {{1, 1}}, {{2, {{1, 1}, {0, 1}}}}}, "device 1 (OR) is driven by device 1"},
        {{1, {{1, 1}}, {{3, {{0, 1}, {0, 0}}}}}, "device 1 (NAND) has input pin 2 wired to the clock"},
        {{1, {{1, 1}}, {{12, {{0, 1}}}}}, "device 1 (kind 12) is no gate"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.File("x.KVN"), CircuitFileText(c.circuit));
        std::string out;
        EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog --settled x.KVN", &out), 1) << c.message;
        // `message` is only the middle of the line. The ending follows from the reason: flip-flops
        // and wrong device order have an explanation added, while the clock pin and the unknown
        // kind end at once.
        EXPECT_EQ(out, std::string("korvane: x.KVN: no settled form: ") + c.message +
                           (out.find("flip-flop") != std::string::npos ? "; the settled form holds gates only\n"
                            : out.find("driven by") != std::string::npos
                                ? ", which is not numbered below it (feedback or a later device)\n"
                                : "\n"));
        // The same file must pass without --settled, which shows that the refusal comes from the
        // settled form and not from reading the circuit.
        EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog x.KVN >/dev/null", &out), 0) << "the exact form holds it";
    }
}

TEST(VerilogOut, TheModuleIsNamedAfterTheFileAndGoesToTheFileOfDashO) {
    TempDir dir;
    // The default name drops the extension, turns capitals into small letters and the hyphen into
    // an underscore, as a hyphen cannot stand in a plain Verilog name.
    WriteFile(dir.File("Half-Add.KVN"), CircuitFileText({2, {{1, 1}}, {{5, {{0, 1}, {0, 2}}}}}));
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog Half-Add.KVN", &out), 0);
    EXPECT_NE(out.find("module half_add (\n"), std::string::npos) << out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog --module=top -o out.v Half-Add.KVN", &out), 0) << out;
    // With -o the module goes to the file alone, so nothing may be printed.
    EXPECT_EQ(out, "");
    EXPECT_NE(ReadFile(dir.File("out.v")).find("module top (\n"), std::string::npos);
}

TEST(VerilogOut, AWrongCommandLineOrFileSaysWhatWasWrongInOneLine) {
    TempDir dir;
    // The second line is no number, so the file exists but does not parse. The cases that pair it
    // with a wrong module name expect the name's message, so the name must be checked first.
    WriteFile(dir.File("bad.KVN"), "1\r\nx\r\n");
    const struct {
        const char* args;
        // 2 for a wrong command line, 1 for a file that cannot be used.
        int status;
        const char* first_line;
    } cases[] = {
        {"verilog", 2, "korvane: 'verilog' needs a circuit file"},
        {"verilog --fast a.KVN", 2, "korvane: unknown option '--fast' for 'verilog'"},
        {"verilog --module 9x bad.KVN", 2, "korvane: '9x' is no Verilog module name (a letter or _, then letters, digits, _ or $)"},
        {"verilog --module module bad.KVN", 2, "korvane: 'module' is no Verilog module name (a reserved word of Verilog or SystemVerilog)"},
        {"verilog --module d3_q bad.KVN", 2, "korvane: 'd3_q' is no Verilog module name (the name of a port or signal of the module)"},
        {"verilog missing.KVN", 1, "korvane: missing.KVN: cannot read the file (No such file or directory)"},
        {"verilog bad.KVN", 1, "korvane: bad.KVN: not a circuit file"},
        {"verilog -o", 2, "korvane: option '-o' needs a value"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunIn(dir.path(), Korvane + " " + c.args, &out), c.status) << c.args;
        EXPECT_EQ(out.substr(0, out.find('\n')), c.first_line) << c.args;
    }
}

// What is no regular file is refused at once by both jobs, before any
// read: a FIFO with no writer (which a plain open waits on for ever), a
// link to it, an endless device, an empty one and a folder. timeout turns a wait into a
// failure (status 124) instead of a hung test.
TEST(VerilogOut, BothJobsRefuseAFifoADeviceALinkOrAFolderAtOnce) {
    TempDir dir;
    // Mode 0600 lets the owner open the FIFO, so a refusal is about its type and not its
    // permissions.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink("fifo", dir.File("link").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    for (const char* job : {"verilog", "import"})
        for (const char* input : {"fifo", "link", "/dev/zero", "/dev/null", "folder"}) {
            std::string out;
            EXPECT_EQ(RunIn(dir.path(), std::string("timeout 10 ") + Korvane + " " + job + " " + input + " </dev/null", &out), 1)
                << job << " " << input;
            // The message gives the path as typed: for the link it says "link", not the FIFO
            // behind it.
            EXPECT_EQ(out, std::string("korvane: ") + input + ": cannot read the file (not a regular file)\n") << job;
        }
}

}  // namespace
