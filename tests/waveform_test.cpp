// SPDX-License-Identifier: MIT
// Waveforms: --vcd writes one time step per evaluate pass with the values
// the transcript reports; Icarus Verilog's dump of the exported module for
// the same commands has the same values at the same steps; GTKWave's
// vcd2fst reads the file; a killed session leaves a file whole up to its
// last step.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"

namespace {

// Korvane runs as a separate process with --vcd, and the dump it writes is parsed and compared by
// step, the count of evaluate passes. ReportSteps finds the steps at which the transcript's
// reports stand, ExpectInputsAndClock replays the commands to predict inputs and clock, and
// IcarusWaveform makes a second dump from the exported module to set beside the first. The later
// tests fix the dump's exact text, what counts as a step, what a killed process leaves and where
// the dump may go.
const std::string Korvane = KORVANE_BINARY;

// The steps of the session at which each report stands: an Evaluate is one
// pass, a Clock two.
std::vector<long> ReportSteps(const std::vector<TestCommand>& commands) {
    std::vector<long> steps;
    long step = 0;
    for (const TestCommand& command : commands) {
        if (command.key == 'E') steps.push_back(step += 1);
        if (command.key == 'C') steps.push_back(step += 2);
    }
    return steps;
}

// What each circuit input and the clock level read at every step.
void ExpectInputsAndClock(const Waveform& vcd, const TestCircuit& circuit, const std::vector<TestCommand>& commands) {
    std::vector<int> inputs(static_cast<size_t>(circuit.inputs), 0);
    long step = 0;
    for (const TestCommand& command : commands) {
        if (command.key == 'I') inputs = command.values;
        for (int pass = 0; pass < (command.key == 'C' ? 2 : command.key == 'E' ? 1 : 0); ++pass) {
            ++step;
            EXPECT_EQ(vcd.ValueAt("clock_level", step), command.key == 'C' && pass == 0 ? 1 : 0) << step;
            for (int k = 1; k <= circuit.inputs; ++k)
                EXPECT_EQ(vcd.ValueAt(std::string("in").append(std::to_string(k)), step), inputs[static_cast<size_t>(k - 1)]) << step;
        }
    }
}

// Icarus runs the exported module `name` through the commands and dumps it.
Waveform IcarusWaveform(const TempDir& dir, const std::string& name, const TestCircuit& circuit,
                        const std::vector<TestCommand>& commands) {
    const int outputs = static_cast<int>(circuit.outputs.size());
    std::string out;
    // The circuit file must already be in the directory under this name. The files tb.v, sim and
    // icarus.vcd are overwritten by each call.
    EXPECT_EQ(RunIn(dir.path(), Korvane + " verilog -o " + name + ".v " + name + ".KVN", &out), 0) << out;
    WriteFile(dir.File("tb.v"), "module tb;\n" + BenchInstance(name, "dut", circuit.inputs, outputs) +
                                    "    initial begin\n        $dumpfile(\"icarus.vcd\");\n        $dumpvars(0, dut);\n" +
                                    BenchStatements("dut", circuit.inputs, outputs, commands) +
                                    "        $finish;\n    end\nendmodule\n");
    EXPECT_EQ(RunIn(dir.path(), "iverilog -o sim tb.v " + name + ".v && vvp -n sim >/dev/null", &out), 0) << out;
    return ReadWaveform(ReadFile(dir.File("icarus.vcd")));
}

TEST(Waveform, TheSessionsVcdHoldsTheTranscriptsValuesAndIcarusDumpsTheSameAtEveryStep) {
    std::mt19937 random(4242);
    for (int n = 0; n < 8; ++n) {
        TempDir dir;
        const TestCircuit circuit = RandomCircuit(&random);
        const std::vector<TestCommand> commands = RandomCommands(&random, circuit.inputs, 16);
        const std::string name = std::string("w").append(std::to_string(n));
        WriteFile(dir.File(name + ".KVN"), CircuitFileText(circuit));
        WriteFile(dir.File("keys"), KeyScriptOf(commands));
        std::string out;
        ASSERT_EQ(RunIn(dir.path(), Korvane + " --keys keys --transcript transcript --vcd session.vcd " + name + ".KVN", &out), 0) << out;
        const Waveform vcd = ReadWaveform(ReadFile(dir.File("session.vcd")));
        ASSERT_TRUE(vcd.ok);
        const std::vector<std::string> reports = ReportedOutputs(ReadFile(dir.File("transcript")));
        const std::vector<long> steps = ReportSteps(commands);
        ASSERT_EQ(reports.size(), steps.size());
        // Character k of a report belongs to output k + 1, so the lowest number comes first, the
        // reverse of a truth table row.
        for (size_t r = 0; r < reports.size(); ++r)
            for (size_t k = 0; k < reports[r].size(); ++k)
                EXPECT_EQ(vcd.ValueAt(std::string("out").append(std::to_string(k + 1)), steps[r]), reports[r][k] - '0') << name << " step " << steps[r];
        ExpectInputsAndClock(vcd, circuit, commands);
        const Waveform icarus = IcarusWaveform(dir, name, circuit, commands);
        const long last = steps.empty() ? 0 : steps.back();
        // Every signal in Korvane's dump must be in Icarus's too; signals that only Icarus has are
        // not looked at. A pass is taken as ten time units there and read in the middle, step 1 at
        // time 5 and step 2 at 15, away from the changes.
        for (const auto& [signal, changes] : vcd.changes) {
            ASSERT_TRUE(icarus.changes.count(signal)) << signal;
            for (long step = 1; step <= last; ++step)
                EXPECT_EQ(vcd.ValueAt(signal, step), icarus.ValueAt(signal, 10 * step - 5)) << name << " " << signal << " step " << step;
        }
        EXPECT_EQ(RunIn(dir.path(), "vcd2fst session.vcd session.fst >/dev/null && test -s session.fst", &out), 0) << out;
    }
}

TEST(Waveform, TheVcdNamesReadablySignalsInScopes) {
    TempDir dir;
    WriteFile(dir.File("ha.KVN"), CircuitFileText({2, {{1, 1}, {2, 1}}, {{5, {{0, 1}, {0, 2}}}, {1, {{0, 1}, {0, 2}}}}}));
    // Both inputs are 1, so the XOR d1_q is 0 and the AND d2_q is 1. The e makes step 1, which
    // lists all values; the c makes steps 2 and 3, which list only what changed, the clock going
    // to 1 and back.
    WriteFile(dir.File("keys"), "i11ecqy");
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " --keys keys --vcd ha.vcd ha.KVN", &out), 0) << out;
    EXPECT_EQ(ReadFile(dir.File("ha.vcd")),
              "$version Korvane $end\n$comment one time unit is one evaluate pass $end\n$timescale 1 ns $end\n"
              "$scope module korvane $end\n$scope module inputs $end\n$var wire 1 ! in1 $end\n$var wire 1 \" in2 $end\n"
              "$var wire 1 # clock_level $end\n$upscope $end\n$scope module devices $end\n$var wire 1 $ d1_q $end\n"
              "$var wire 1 % d2_q $end\n$upscope $end\n$scope module outputs $end\n$var wire 1 & out1 $end\n"
              "$var wire 1 ' out2 $end\n$upscope $end\n$upscope $end\n$enddefinitions $end\n"
              "#1\n$dumpvars\n1!\n1\"\n0#\n0$\n1%\n0&\n1'\n$end\n#2\n1#\n#3\n0#\n");
}

// Only evaluate passes are steps: the truth table's sweep is none, and a
// session with no pass still leaves a file with its signals declared.
TEST(Waveform, TheTruthTableIsNoStepAndASessionWithoutAPassLeavesTheHeader) {
    TempDir dir;
    WriteFile(dir.File("t.KVN"), CircuitFileText({1, {{1, 1}}, {{8, {{0, 1}, {0, 0}}}}}));
    // With qy alone there is no pass, and ValueAt gives -1 for a signal without a value. The keys
    // i1cc clock the T flip-flop twice with its input at 1: 2 x 2 = 4 steps, and d1_q ends at 0
    // again.
    const struct {
        const char* keys;
        long steps;
        int q_at_last;
    } cases[] = {
        {"qy", 0, -1},
        {"i1eteqy", 2, 1},   // the table's two rows toggle the T flip-flop once (row 1 only)
        {"i1ccqy", 4, 0},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("keys"), c.keys);
        std::string out;
        ASSERT_EQ(RunIn(dir.path(), Korvane + " --keys keys --vcd t.vcd t.KVN", &out), 0) << out;
        const std::string text = ReadFile(dir.File("t.vcd"));
        const Waveform vcd = ReadWaveform(text);
        ASSERT_TRUE(vcd.ok) << c.keys;
        long steps = 0;
        // The line break is part of the search because # is also a signal's code in this dump, so
        // a value line such as 1# must not count as a time mark.
        for (size_t at = text.find("\n#"); at != std::string::npos; at = text.find("\n#", at + 1)) ++steps;
        EXPECT_EQ(steps, c.steps) << c.keys;
        EXPECT_EQ(vcd.ValueAt("d1_q", c.steps), c.q_at_last) << c.keys;
        EXPECT_EQ(RunIn(dir.path(), "vcd2fst t.vcd t.fst >/dev/null", &out), 0) << c.keys << out;
    }
}

// Each step goes to the file in one write, but the system may cut a write
// short when a kill arrives as it crosses a page: what follows the last
// whole line is then a piece of a step, which the readers pass over.
TEST(Waveform, AKilledSessionLeavesAFileWholeUpToItsLastStep) {
    TempDir dir;
    WriteFile(dir.File("inv.KVN"), CircuitFileText({1, {{1, 1}}, {{6, {{1, 1}}}}}));
    WriteFile(dir.File("keys"), std::string(2000000, 'e'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(127);
        execl(Korvane.c_str(), "korvane", "--keys", "keys", "--vcd", "inv.vcd", "inv.KVN", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int wait_ms = 0; wait_ms < 20000 && ReadFile(dir.File("inv.vcd")).find("#200\n") == std::string::npos; wait_ms += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the session ended before it was killed";
    const std::string file = ReadFile(dir.File("inv.vcd"));
    const std::string text = file.substr(0, file.rfind('\n') + 1);
    const std::string cut = file.substr(text.size());
    EXPECT_LT(cut.size(), 16u) << "more than the start of one step after the last whole line: " << cut;
    const Waveform vcd = ReadWaveform(text);
    ASSERT_TRUE(vcd.ok);
    const long last = vcd.changes.at("d1_q").back().first;
    EXPECT_GE(last, 200);
    for (long step = 1; step <= last; ++step) EXPECT_EQ(vcd.ValueAt("d1_q", step), static_cast<int>(step % 2)) << step;
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), "vcd2fst inv.vcd inv.fst >/dev/null && test -s inv.fst", &out), 0) << out;
}

// A dump to standard output belongs to the headless display: it chooses
// it under --display auto (the keys come from standard input then), and
// the window and the terminal refuse it before anything starts.
TEST(Waveform, ADumpToStandardOutputIsForTheHeadlessDisplayOnly) {
    TempDir dir;
    WriteFile(dir.File("inv.KVN"), CircuitFileText({1, {{1, 1}}, {{6, {{0, 1}}}}}));
    // The codes are ! for in1, " for the clock, # for d1_q and $ for out1. The input stays 0 and
    // the inverter 1, so after step 1 only the clock changes, in the two passes of the c key.
    const std::string dump = "#1\n$dumpvars\n0!\n0\"\n1#\n1$\n$end\n#2\n1\"\n#3\n0\"\n";
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), "printf ecqy | " + Korvane + " --vcd - inv.KVN 2>/dev/null", &out), 0) << out;
    EXPECT_EQ(out.substr(0, 16), "$version Korvane");
    EXPECT_EQ(out.substr(out.find("#1\n")), dump);
    ASSERT_EQ(RunIn(dir.path(), "printf ecqy >keys; " + Korvane + " --display headless --keys keys --vcd=- inv.KVN", &out), 0);
    EXPECT_EQ(out.substr(out.find("#1\n")), dump);
    for (const char* display : {"window", "terminal"}) {
        EXPECT_EQ(RunIn(dir.path(), Korvane + " --display " + display + " --vcd - inv.KVN </dev/null", &out), 2) << display;
        EXPECT_EQ(out, std::string("korvane: --vcd - is for the headless display, not --display ") + display +
                           "\nTry 'korvane --help'.\n");
    }
    EXPECT_EQ(RunIn(dir.path(), Korvane + " --record rec --vcd - inv.KVN </dev/null", &out), 2);
    EXPECT_EQ(out, "korvane: --record is for the window and the terminal, not the headless display\nTry 'korvane --help'.\n");
    // The refused starts left no file, rec included, and - was not taken as a file name. The keys
    // file comes from the printf above.
    RunIn(dir.path(), "ls", &out);
    EXPECT_EQ(out, "inv.KVN\nkeys\n");
}

TEST(Waveform, AFileThatCannotBeWrittenStopsTheStartWithOneLine) {
    TempDir dir;
    std::string out;
    // The folder no/such does not exist, so the status is 1, not the 2 of a wrong command line.
    // The whole output is compared, so nothing else may be printed.
    EXPECT_EQ(RunIn(dir.path(), Korvane + " --keys /dev/null --vcd no/such/folder.vcd", &out), 1);
    EXPECT_EQ(out, "korvane: no/such/folder.vcd: cannot write the waveform: No such file or directory\n");
}

// The names file of an imported counter: the signals take the netlist's
// names (the clock level the clock's, a flip-flop the net it drives, a
// gate with no name of its own its dN_q), with the values of the session
// without names, signal for signal.
TEST(Waveform, ANamesFileGivesTheSignalsTheNetlistsNamesWithTheSameValues) {
    TempDir dir;
    WriteFile(dir.File("count.v"), "module count(input clk, input en, output reg [1:0] q = 0);\n"
                                   "    always @(posedge clk) if (en) q <= q + 1'b1;\nendmodule\n");
    std::string out;
    ASSERT_EQ(ImportVerilogWithNames(dir.path(), "count", "count.KVN", &out), 0) << out;
    WriteFile(dir.File("keys"), "i1ecccccqy");
    ASSERT_EQ(RunIn(dir.path(), Korvane + " --keys keys --vcd plain.vcd count.KVN && " + Korvane +
                                    " --keys keys --vcd named.vcd --names count.names count.KVN",
                    &out),
              0)
        << out;
    const std::string named = ReadFile(dir.File("named.vcd")), plain = ReadFile(dir.File("plain.vcd"));
    EXPECT_NE(named.find("$scope module inputs $end\n$var wire 1 ! en $end\n$var wire 1 \" clk $end\n$upscope $end\n"
                         "$scope module devices $end\n$var wire 1 # q[0] $end\n$var wire 1 $ q[1] $end\n$var wire 1 % d3_q $end\n"),
              std::string::npos)
        << named;
    EXPECT_NE(named.find("$scope module outputs $end\n$var wire 1 ( q[0] $end\n$var wire 1 ) q[1] $end\n$upscope $end\n"),
              std::string::npos)
        << named;
    EXPECT_EQ(named.substr(named.find("$enddefinitions")), plain.substr(plain.find("$enddefinitions")));
}

// A names file that is wrong stops Korvane at the start with one line
// that says where, before anything is written; so do --names and --gtkw
// without a waveform file to go with.
TEST(Waveform, AWrongNamesFileOrOptionStopsTheStartWithOneLine) {
    const struct {
        const char* names;   // the names file's text
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"input 1 a\ninput 1 b\n", "--vcd w.vcd --names n", 1, "korvane: n: line 2: input 1 named twice\n"},
        {"# ok\n\noutput 51 y\n", "--vcd w.vcd --names n", 1, "korvane: n: line 3: '51' is no output number from 1 to 50\n"},
        {"input 01 a\n", "--vcd w.vcd --names n", 1, "korvane: n: line 1: '01' is no input number from 1 to 100\n"},
        {"device 3 gate x\n", "--vcd w.vcd --names n", 1, "korvane: n: line 1: 'cell' or 'net' expected after the device number\n"},
        {"device 3 net\n", "--vcd w.vcd --names n", 1, "korvane: n: line 1: no name after the number\n"},
        {"wire 3 x\n", "--vcd w.vcd --names n", 1, "korvane: n: line 1: 'wire' is none of input, output, clock, device\n"},
        {"clock a\nclock b\n", "--vcd w.vcd --names n", 1, "korvane: n: line 2: a second clock\n"},
        {"", "--vcd w.vcd --names fifo", 1, "korvane: fifo: cannot read the names file (not a regular file)\n"},
        {"", "--names n", 2, "korvane: --names goes with --vcd FILE\nTry 'korvane --help'.\n"},
        {"", "--gtkw g", 2, "korvane: --gtkw goes with --vcd FILE\nTry 'korvane --help'.\n"},
        {"", "--vcd - --gtkw g", 2, "korvane: --gtkw needs the waveform in a file, not --vcd -\nTry 'korvane --help'.\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.File("n"), c.names);
        ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
        std::string out;
        EXPECT_EQ(RunIn(dir.path(), "timeout 10 " + Korvane + " --keys /dev/null " + c.args, &out), c.status) << c.args;
        EXPECT_EQ(out, c.message) << c.names;
        RunIn(dir.path(), "ls", &out);
        EXPECT_EQ(out, "fifo\nn\n") << c.names;
    }
}

// GTKWave itself, on a private Xvfb display, opens the save file of --gtkw
// and shows every signal of the dump, in the dump's order.
TEST(Waveform, GtkwaveOpensTheSaveFileShowingEverySignal) {
    TempDir dir;
    std::string out;
    if (RunCommand("command -v Xvfb && command -v gtkwave", &out) != 0) GTEST_SKIP() << "Xvfb or gtkwave is not installed";
    WriteFile(dir.File("ha.KVN"), CircuitFileText({2, {{1, 1}, {2, 1}}, {{5, {{0, 1}, {0, 2}}}, {1, {{0, 1}, {0, 2}}}}}));
    WriteFile(dir.File("keys"), "i11ecqy");
    ASSERT_EQ(RunIn(dir.path(), Korvane + " --keys keys --vcd ha.vcd --gtkw ha.gtkw ha.KVN", &out), 0) << out;
    EXPECT_NE(ReadFile(dir.File("ha.gtkw")).find("[dumpfile] \"" + dir.File("ha.vcd") + "\"\n"), std::string::npos);
    WriteFile(dir.File("shown.tcl"), "set f [open \"shown.txt\" w]\nforeach s [gtkwave::getDisplayedSignals] { puts $f $s }\n"
                                     "close $f\ngtkwave::/File/Quit\n");
    // Xvfb tells its display number on descriptor 3 once it listens; gtkwave
    // runs in a folder of its own (so ha.vcd is found by the save file's
    // path only), its settings in the temporary folder.
    ASSERT_EQ(RunIn(dir.path(), "mkdir elsewhere && (Xvfb -displayfd 3 -screen 0 1000x440x24 -nolisten tcp 3>display 2>/dev/null & "
                                "echo $! >xvfb.pid) && for i in $(seq 100); do [ -s display ] && break; sleep 0.05; done && "
                                "cd elsewhere && DISPLAY=:$(cat ../display) HOME=$PWD XDG_CONFIG_HOME=$PWD XDG_CACHE_HOME=$PWD "
                                "timeout 60 gtkwave -S ../shown.tcl ../ha.gtkw >gtkwave.log 2>&1; status=$?; "
                                "kill $(cat ../xvfb.pid); exit $status",
                    &out),
              0)
        << out << ReadFile(dir.File("elsewhere/gtkwave.log"));
    EXPECT_EQ(ReadFile(dir.File("elsewhere/shown.txt")),
              "korvane.inputs.in1\nkorvane.inputs.in2\nkorvane.inputs.clock_level\nkorvane.devices.d1_q\n"
              "korvane.devices.d2_q\nkorvane.outputs.out1\nkorvane.outputs.out2\n");
}

}  // namespace
