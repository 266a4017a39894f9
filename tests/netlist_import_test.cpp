// SPDX-License-Identifier: MIT
// Gate netlists in, proved with the real tools: the designs of
// tests/hdl/designs go through yosys (the synthesis script the README
// shows), korvane import, and Korvane's truth table or a clocked run, and
// give what Icarus Verilog gives for the original Verilog. Refusals name
// their cause and write nothing; the placement draws inside the screen
// without overlaps.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "circuit/circuit.h"
#include "files/circuit_file.h"
#include "hdl/netlist_import.h"
#include "hdl/netlist_placement.h"
#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"
#include "view/gate_symbols.h"

namespace {

// Runs whole programs in a temporary folder and compares the text they leave. SynthesiseAndImport
// puts NAME.json and NAME.KVN there and returns the parsed report, so it has to come before
// RunIcarus and KorvaneTranscript. The report's port names and device count shape both the Verilog
// bench and Korvane's key script, which gives the two simulations the same inputs in the same
// order. The refusal tests build small JSON netlists by hand instead, and the placement test calls
// ImportNetlist in this process to see coordinates.
const std::string Korvane = KORVANE_BINARY;
const std::string Designs = std::string(KORVANE_SOURCE_DIR) + "/tests/hdl/designs/";
const std::string Script = std::string(KORVANE_SOURCE_DIR) + "/jobs/hdl/gates.ys";

// What korvane import said of the circuit it wrote.
struct ImportReport {
    int devices = 0;
    std::vector<std::string> inputs, outputs;
    std::string clock;
};

// The number after the first ": " is the device count: "half_add.KVN: 2 devices, ..." gives 2,
// because stoi stops at the space. On empty text npos + 2 wraps round to 1, past the end of the
// line, so substr throws and the test ends here.
ImportReport ReadImportReport(const std::string& text) {
    ImportReport report;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    report.devices = std::stoi(line.substr(line.find(": ") + 2));
    while (std::getline(lines, line)) {
        // "circuit input 2: b" gives b. Names are kept in printed order, so inputs[0] is circuit
        // input 1, which the bench and the key script both rely on.
        const std::string name = line.substr(line.find(": ") + 2);
        if (line.rfind("circuit input", 0) == 0) report.inputs.push_back(name);
        else if (line.rfind("circuit output", 0) == 0) report.outputs.push_back(name);
        else if (line.rfind("clock: ", 0) == 0) report.clock = name;
    }
    return report;
}

// Synthesises design `name` with the script and imports it as NAME.KVN.
ImportReport SynthesiseAndImport(const TempDir& dir, const std::string& name) {
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), "yosys -q -p 'read_verilog " + Designs + name + ".v; script " + Script +
                                    "; write_json " + name + ".json' >yosys.log",
                    &out),
              0)
        << out;
    // Without -o the file would take the top module's name cut to eight characters, and callers
    // that open NAME.KVN would miss it for names such as half_adder.
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import -o " + name + ".KVN " + name + ".json", &out), 0) << out;
    return ReadImportReport(out);
}

// The test bench's declarations of the design's ports (from the bit names
// the import reported) and its instance.
std::string BenchPorts(const std::string& module, const ImportReport& report) {
    std::map<std::string, int> widths;   // port -> bits (0: one plain bit)
    std::vector<std::pair<std::string, bool>> order;
    // Folds bit names into ports. a[0] to a[3] raise the width to 1, 2, 3 and then 4, which is
    // declared as [3:0]; a name without a bracket keeps width 0 and gets no range. A lone a[0] has
    // width 1 and becomes [0:0].
    auto note = [&](const std::string& bit, bool input) {
        const size_t bracket = bit.find('[');
        const std::string port = bit.substr(0, bracket);
        // Must come before the next line, whose widths[port] creates the entry that count looks
        // for.
        if (!widths.count(port)) order.push_back({port, input});
        widths[port] = bracket == std::string::npos ? 0 : std::max(widths[port], std::stoi(bit.substr(bracket + 1)) + 1);
    };
    for (const auto& bit : report.inputs) note(bit, true);
    for (const auto& bit : report.outputs) note(bit, false);
    std::string text, ports;
    // The clock is reported apart from the circuit inputs, so it needs its own declaration.
    // Starting at 0 makes the first assignment of 1 a rising edge.
    if (!report.clock.empty()) {
        text += "    reg " + report.clock + " = 0;\n";
        ports += "." + report.clock + "(" + report.clock + ")";
    }
    for (const auto& [port, input] : order) {
        const int width = widths[port];
        text += std::string("    ") + (input ? "reg " : "wire ") + (width ? std::string("[").append(std::to_string(width - 1)).append(":0] ") : "") +
                port + (input ? " = 0" : "") + ";\n";
        ports += (ports.empty() ? "." : ", .") + port + "(" + port + ")";
    }
    return text + "    " + module + " dut(" + ports + ");\n";
}

// {last, ..., first} of the names.
std::string HighestFirst(const std::vector<std::string>& names) {
    std::string text;
    // Verilog puts the last item of a concatenation in the lowest bit, so with inputs a, b the
    // text {b, a} = r gives a bit 0 of r: r = 1 sets a and clears b.
    for (auto name = names.rbegin(); name != names.rend(); ++name) text += (text.empty() ? "" : ", ") + *name;
    return "{" + text + "}";
}

// Compiles the bench with the design's original source, not the synthesised netlist. The -n flag
// makes vvp finish instead of waiting at a prompt if a $stop is reached.
std::string RunIcarus(const TempDir& dir, const std::string& name, const std::string& bench) {
    WriteFile(dir.File("tb.v"), bench);
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), "iverilog -o sim tb.v " + Designs + name + ".v && vvp -n sim", &out), 0) << out;
    return out;
}

std::string KorvaneTranscript(const TempDir& dir, const std::string& circuit, const std::string& script) {
    WriteFile(dir.File("keys"), script);
    std::string out;
    EXPECT_EQ(RunIn(dir.path(), Korvane + " --keys keys --transcript transcript " + circuit, &out), 0) << out;
    return ReadFile(dir.File("transcript"));
}

std::string TruthRows(const std::string& transcript) {
    std::istringstream lines(transcript);
    std::string line, rows;
    while (std::getline(lines, line))
        if (line.rfind("Inputs: ", 0) == 0) rows += line + "\n";
    return rows;
}

// The parameter names the Verilog file, the module inside it and the circuit file made from it.
// These tests are registered under the prefix Designs/, apart from the plain NetlistImport tests
// below.
class NetlistImport : public ::testing::TestWithParam<const char*> {};

TEST_P(NetlistImport, CombinationalDesignsTruthTableEqualsIcarusOnTheOriginal) {
    TempDir dir;
    const std::string name = GetParam();
    const ImportReport report = SynthesiseAndImport(dir, name);
    ASSERT_TRUE(report.clock.empty());
    // Steps r from 0 to 2^n - 1, so two inputs give four rows. The #1 lets the outputs follow
    // before $display samples them. The format has to match Korvane's truth table character for
    // character, because the rows are compared as text.
    const std::string bench = "module tb;\n    integer r;\n" + BenchPorts(name, report) +
                              std::string("    initial begin\n        for (r = 0; r < ").append(std::to_string(1 << report.inputs.size())) +
                              "; r = r + 1) begin\n            " + HighestFirst(report.inputs) +
                              " = r; #1;\n            $display(\"Inputs: %b Outputs: %b\", " +
                              HighestFirst(report.inputs) + ", " + HighestFirst(report.outputs) +
                              ");\n        end\n        $finish;\n    end\nendmodule\n";
    const std::string expected = RunIcarus(dir, name, bench);
    // Without this count, two empty outputs would compare equal and the test would pass with
    // nothing simulated.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 1 << report.inputs.size());
    EXPECT_EQ(TruthRows(KorvaneTranscript(dir, name + ".KVN", "tqy")), expected);
}

INSTANTIATE_TEST_SUITE_P(Designs, NetlistImport,
                         ::testing::Values("half_adder", "adder4", "mux4", "decoder3", "compare4"));

class ClockedImport : public ::testing::TestWithParam<const char*> {};

// Each cycle: new inputs, as many Evaluates as the circuit has devices (at
// least its depth, so the logic settles), a Clock, as many Evaluates
// again; the report of the last Evaluate is the cycle's.
TEST_P(ClockedImport, ClockedDesignsFollowIcarusCycleByCycle) {
    TempDir dir;
    const std::string name = GetParam();
    const ImportReport report = SynthesiseAndImport(dir, name);
    ASSERT_FALSE(report.clock.empty());
    // A fixed seed repeats the same run. The C++ standard fixes mt19937's sequence but not how its
    // distributions use it, so a plain remainder keeps the values portable.
    std::mt19937 random(7);
    std::string script, statements, expected;
    const std::string settle(static_cast<size_t>(report.devices), 'e');
    for (int cycle = 0; cycle < 24; ++cycle) {
        script += 'i';
        for (const std::string& input : report.inputs) {
            // Ones come up about three times in four for 18 cycles, then 6 cycles hold the inputs
            // at 0. The one value feeds both the key script and the bench, which keeps the two
            // runs in step.
            const int value = cycle < 18 ? static_cast<int>(random() % 4 != 0) : 0;
            script += value ? '1' : '0';
            statements += "        " + input + std::string(" = ").append(std::to_string(value)) + ";\n";
        }
        script += settle + "c" + settle;
        statements += "        #1 " + report.clock + " = 1; #1 " + report.clock + " = 0; #1;\n";
        statements += "        $display(\"%b\", " + HighestFirst(report.outputs) + ");\n";
    }
    const std::string icarus = RunIcarus(dir, name, "module tb;\n" + BenchPorts(name, report) + "    initial begin\n" +
                                                        statements + "        $finish;\n    end\nendmodule\n");
    const std::vector<std::string> reports = ReportedOutputs(KorvaneTranscript(dir, name + ".KVN", script + "qy"));
    // Each e and the c give one report. With 4 devices a cycle has 4 + 1 + 4 = 9, so 216 in all,
    // and the last reports of the first two cycles sit at indexes 8 and 17.
    const size_t per_cycle = 2 * settle.size() + 1;
    // Has to stop the test on a mismatch, since the loop below indexes reports without a check.
    ASSERT_EQ(reports.size(), 24 * per_cycle);
    std::string korvane;
    for (size_t cycle = 0; cycle < 24; ++cycle) {
        const std::string& last = reports[(cycle + 1) * per_cycle - 1];
        // A report starts with output 1, while the bench prints the highest output first, so 1000
        // here has to read 0001.
        korvane += std::string(last.rbegin(), last.rend()) + "\n";
    }
    EXPECT_EQ(korvane, icarus);
}

INSTANTIATE_TEST_SUITE_P(Designs, ClockedImport, ::testing::Values("counter4", "shift4"));

// The box a device of the loaded circuit takes on the screen, as the view
// draws it: input leads and their marks from x - 10, the body, the output
// lead and its mark; a flip-flop's box is 40 pixels high.
struct Box {
    int left, top, right, bottom;   // right and bottom excluded
};

Box DrawnBox(int i) {
    const bool flip_flop = Devices[i].Kind >= KindDFlipFlop && Devices[i].Kind <= KindJKFlipFlop;
    const int h = flip_flop ? FlipFlopHalfHeight_px : HalfHeight(Devices[i].NumInputs);
    return {Positions[i].X - LeadLength_px, Positions[i].Y, Positions[i].X + BodyLength_px + AspectRadius(h) + LeadLength_px,
            Positions[i].Y + 2 * h};
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One straight run of a wire, from (x1, y1) to (x2, y2).
struct Segment {
    int x1, y1, x2, y2;
};

// The straight runs the view draws for the wire into pin j of device i
// from the device driving it (none for a circuit input or the clock): the
// forward route when the source's lead ends left of the pin, the back
// route over the device otherwise (*feedback then true).
std::vector<Segment> WireRuns(int i, int j, bool* feedback) {
    const int s = Sources[i][j].SourceDevice, p = Sources[i][j].SourcePin;
    *feedback = false;
    if (s < 1) return {};
    const int hs = HalfHeight(Devices[s].NumInputs);
    const int src_x = Positions[s].X + BodyLength_px + AspectRadius(hs) + LeadLength_px;
    const int src_y = Positions[s].Y + (Devices[s].Kind > KindInverter ? (p == 1 ? 10 : 30) : hs);
    const int in_x = Positions[i].X - 8, in_y = Positions[i].Y + PinSpacing_px * j, stub_x = in_x - 4 * j;
    if (in_x >= src_x) {
        const int mid = src_x + (stub_x - src_x) / 2;
        return {{in_x, in_y, stub_x, in_y}, {stub_x, in_y, mid, in_y}, {mid, in_y, mid, src_y}, {mid, src_y, src_x, src_y}};
    }
    *feedback = true;
    const int top = in_y - PinSpacing_px * Devices[i].NumInputs - 4 * j, descent_x = src_x + 4 * p;
    return {{in_x, in_y, stub_x, in_y}, {stub_x, in_y, stub_x, top}, {stub_x, top, descent_x, top},
            {descent_x, top, descent_x, src_y}, {descent_x, src_y, src_x, src_y}};
}

// True when the run passes through the inside of the box.
bool Crosses(const Segment& run, const Box& box) {
    if (run.y1 == run.y2)
        return box.top < run.y1 && run.y1 < box.bottom && std::min(run.x1, run.x2) < box.right && std::max(run.x1, run.x2) > box.left;
    return box.left < run.x1 && run.x1 < box.right && std::min(run.y1, run.y2) < box.bottom && std::max(run.y1, run.y2) > box.top;
}

// Checks the placement of the circuit file `file` as the file holds it:
// every box on the screen below the menu bar (rows 0 to 7) and clear of
// every other box; every gate driven by lower-numbered devices; the boxes
// spread over at least `share` of the width; every wire below the menu
// bar; the run of every feedback wire over the devices through none of
// them, and with `no_crossing` no run of any wire through a device but its
// own two.
void ExpectReadablePlacement(const std::string& name, const std::string& file, double share, bool no_crossing) {
    ClearCircuitTables();
    ASSERT_TRUE(ReadCircuitFileOnDisk(file.c_str())) << name;
    int leftmost = PlacementWidth_px, rightmost = 0;
    for (int i = 1; i <= DeviceCount; ++i) {
        const Box box = DrawnBox(i);
        EXPECT_GE(box.left, 0) << name << " device " << i;
        EXPECT_GE(box.top, 10) << name << " device " << i;
        EXPECT_LE(box.right, PlacementWidth_px) << name << " device " << i;
        EXPECT_LE(box.bottom, PlacementHeight_px) << name << " device " << i;
        leftmost = std::min(leftmost, box.left);
        rightmost = std::max(rightmost, box.right);
        for (int k = 1; k < i; ++k) EXPECT_FALSE(Overlap(box, DrawnBox(k))) << name << " devices " << k << " and " << i;
        for (int j = 1; j <= Devices[i].NumInputs; ++j) {
            if (Devices[i].Kind < KindDFlipFlop) {
                EXPECT_LT(Sources[i][j].SourceDevice, i) << name << ": driven by a later device";
            }
            bool feedback = false;
            const std::vector<Segment> runs = WireRuns(i, j, &feedback);
            for (size_t n = 0; n < runs.size(); ++n) {
                const Segment& run = runs[n];
                EXPECT_GE(std::min(run.y1, run.y2), 10) << name << ": the wire into device " << i << " runs under the menu bar";
                const bool over_the_devices = feedback && n == 2;
                for (int k = 1; k <= DeviceCount; ++k)
                    if ((over_the_devices || no_crossing) && k != i && k != Sources[i][j].SourceDevice) {
                        EXPECT_FALSE(Crosses(run, DrawnBox(k))) << name << ": the wire into device " << i << " pin " << j
                                                                << " runs through device " << k;
                    }
            }
        }
    }
    if (DeviceCount > 3) {
        EXPECT_GE(rightmost - leftmost, share * PlacementWidth_px) << name;
    }
}

// The Verilog of an adder, a counter and a comparator of n bits.
std::string SizedDesign(const std::string& kind, int n) {
    const std::string top = std::to_string(n - 1), name = kind + std::to_string(n);
    if (kind == "adder")
        return "module " + name + "(input [" + top + ":0] a, input [" + top + ":0] b, input cin, output [" + top +
               ":0] sum, output cout);\n    assign {cout, sum} = a + b + cin;\nendmodule\n";
    if (kind == "counter")
        return "module " + name + "(input clk, input en, output reg [" + top + ":0] q = 0);\n"
               "    always @(posedge clk) if (en) q <= q + 1'b1;\nendmodule\n";
    return "module " + name + "(input [" + top + ":0] a, input [" + top + ":0] b, output lt, output eq, output gt);\n"
           "    assign lt = a < b;\n    assign eq = a == b;\n    assign gt = a > b;\nendmodule\n";
}

TEST(NetlistPlacement, AddersCountersAndComparatorsOf4To7BitsAreDrawnReadablyOverTheScreen) {
    TempDir dir;
    for (const char* kind : {"adder", "counter", "compare"})
        for (int n = 4; n <= 7; ++n) {
            const std::string name = kind + std::to_string(n);
            WriteFile(dir.File(name + ".v"), SizedDesign(kind, n));
            std::string out;
            ASSERT_EQ(RunIn(dir.path(), "yosys -q -p 'read_verilog " + name + ".v; script " + Script + "; write_json " + name +
                                            ".json' >/dev/null && " + Korvane + " import -o " + name + ".KVN " + name + ".json",
                            &out),
                      0)
                << out;
            ExpectReadablePlacement(name, dir.File(name + ".KVN"), 2.0 / 3, n <= 6);
        }
}

TEST(NetlistPlacement, EveryDesignIsPlacedInsideTheScreenWithoutOverlaps) {
    TempDir dir;
    for (const char* name : {"half_adder", "adder4", "mux4", "decoder3", "compare4", "counter4", "shift4"}) {
        SynthesiseAndImport(dir, name);
        ExpectReadablePlacement(name, dir.File(std::string(name) + ".KVN"), 0.5, false);
    }
}

// A netlist of one top module with the given ports and cells (JSON text).
std::string Netlist(const std::string& ports, const std::string& cells) {
    // The top attribute marks the module as the top one. Its name, t, also names the circuit file
    // when -o is not given.
    return "{\"modules\": {\"t\": {\"attributes\": {\"top\": \"00000000000000000000000000000001\"},\n"
           "\"ports\": {" + ports + "},\n\"cells\": {" + cells + "}}}}\n";
}

std::string Port(const std::string& name, const char* direction, const std::string& bits) {
    return "\"" + name + "\": {\"direction\": \"" + direction + "\", \"bits\": [" + bits + "]}";
}

std::string Cell(const std::string& name, const std::string& type, const std::string& connections) {
    return "\"" + name + "\": {\"type\": \"" + type + "\", \"connections\": {" + connections + "}}";
}

std::string ManyXors(int count) {
    std::string cells;
    // Gate n reads nets 2 and n + 2 and drives net n + 3, so each gate feeds the next. With 101
    // gates the last drives net 103, which the device-limit case connects to its output.
    for (int n = 0; n < count; ++n)
        cells.append(n ? ", " : "")
            .append(Cell(std::string("x").append(std::to_string(n)), "$_XOR_",
                         std::string("\"A\": [2], \"B\": [").append(std::to_string(n + 2)).append("], \"Y\": [")
                             .append(std::to_string(n + 3)).append("]")));
    return cells;
}

std::string ManyBits(int first, int count) {
    std::string bits;
    for (int n = 0; n < count; ++n) bits += (n ? ", " : "") + std::to_string(first + n);
    return bits;
}

TEST(NetlistImport, WhatKorvaneCannotHoldIsRefusedInOneLineBeforeAnythingIsWritten) {
    const std::string in_a = Port("a", "input", "2"), out_y = Port("y", "output", "3");
    const struct {
        std::string json, message;
    } cases[] = {
        {Netlist(in_a + ", " + Port("s", "input", "4") + ", " + out_y,
                 Cell("m", "$_MUX_", "\"A\": [2], \"B\": [2], \"S\": [4], \"Y\": [3]")),
         "cell m: type $_MUX_ has no Korvane equivalent"},
        {Netlist(in_a + ", " + out_y, Cell("bad\\nname\\u001b[2J", "$_DFF_N_", "\"C\": [2], \"D\": [2], \"Q\": [3]")),
         "cell bad\\nname\\e[2J: type $_DFF_N_ has no Korvane equivalent (Korvane's flip-flop is a D flip-flop on the "
         "rising edge of the one clock, with no set, reset or enable)"},
        {Netlist(Port("c1", "input", "2") + ", " + Port("c2", "input", "4") + ", " + Port("q", "output", "5, 6"),
                 Cell("f1", "$_DFF_P_", "\"C\": [2], \"D\": [5], \"Q\": [5]") + ", " +
                     Cell("f2", "$_DFF_P_", "\"C\": [4], \"D\": [6], \"Q\": [6]")),
         "cell f2: a second clock (net 4); Korvane has one clock"},
        {Netlist(Port("a", "input", ManyBits(2, 16)) + ", " + out_y, ""), "port a[15]: more than 15 circuit inputs"},
        {Netlist(Port("y", "output", "\"1\""), ""), "port y: a constant 1, and the design has no input a gate could make it from"},
        {Netlist(in_a + ", " + Port("y", "output", "103"), ManyXors(101)), "the design needs 101 devices; Korvane holds 100"},
        {Netlist(in_a + ", " + Port("y", "output", ManyBits(2, 51)), ""), "port y[50]: more than 50 circuit outputs"},
        {Netlist(in_a + ", " + out_y, Cell("n", "$_NOT_", "\"A\": [9], \"Y\": [3]")), "cell n: net 9 has no driver"},
        {Netlist(in_a + ", " + Port("y", "inout", "3"), ""), "port y: an inout port, which Korvane cannot hold"},
        {Netlist(in_a + ", " + out_y, Cell("n", "$_NOT_", "\"A\": [\"x\"], \"Y\": [3]")),
         "cell n pin A: the value 'x' is neither 0 nor 1"},
        {"{\"modules\": [1,", "not JSON: line 1: unexpected end of the file"},
        {Netlist(Port("a", "input", "2.5") + ", " + out_y, ""), "port a: the bit 2.5 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist(Port("a", "input", "2e0") + ", " + out_y, ""), "port a: the bit 2e0 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist(Port("a", "input", "1e300") + ", " + out_y, ""), "port a: the bit 1e300 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist(Port("a", "input", "-1") + ", " + out_y, ""), "port a: the bit -1 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist(Port("a", "input", "99999999999999999999") + ", " + out_y, ""),
         "port a: the bit 99999999999999999999 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist(in_a + ", " + out_y, Cell("n", "$_NOT_", "\"A\": [2.0], \"Y\": [3]")),
         "cell n pin A: the bit 2.0 is no net number (a whole number from 0 to 1000000000)"},
        {Netlist("\"a\": {\"direction\": \"input\", \"offset\": 2147483647, \"bits\": [2, 4]}, " + out_y, ""),
         "port a: the offset 2147483647 is no whole number from -2147483648 to 2147483646 (the port has 2 bits)"},
        {Netlist("\"a\": {\"direction\": \"input\", \"offset\": 1.5, \"bits\": [2]}, " + out_y, ""),
         "port a: the offset 1.5 is no whole number from -2147483648 to 2147483647 (the port has 1 bit)"},
        {Netlist("\"a\": {\"direction\": \"input\", \"offset\": \"7\", \"bits\": [2]}, " + out_y, ""),
         "port a: the offset given is no whole number from -2147483648 to 2147483647 (the port has 1 bit)"},
        {Netlist(in_a + ", " + in_a + ", " + out_y, ""), "line 2: the name 'a' given twice in one object"},
        {Netlist(in_a + ", " + out_y, Cell("n", "$_NOT_", "\"A\": [2], \"A\": [2], \"Y\": [3]")),
         "line 3: the name 'A' given twice in one object"},
        {Netlist(in_a + ", " + out_y, "\"n\": {\"type\": \"$_NOT_\", \"type\": \"$_AND_\"}"), "line 3: the name 'type' given twice in one object"},
        {Netlist(Port("a", "input", "02") + ", " + out_y, ""), "not JSON: line 2: unexpected text"},
        {Netlist(Port("a", "input", "+2") + ", " + out_y, ""), "not JSON: line 2: unexpected text"},
        {Netlist(Port("a", "input", "0x2") + ", " + out_y, ""), "not JSON: line 2: ',' or ']' expected"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.File("x.json"), c.json);
        std::string out;
        EXPECT_EQ(RunIn(dir.path(), Korvane + " import x.json", &out), 1) << c.message;
        EXPECT_EQ(out, "korvane: x.json: " + c.message + "\n");
        std::string listing;
        RunIn(dir.path(), "ls", &listing);
        EXPECT_EQ(listing, "x.json\n") << c.message;
    }
}

// A flip-flop with an asynchronous reset: the synthesis script stops with
// Yosys's own reason and writes no netlist, and the import then says that
// there is none rather than anything about the design; a netlist made
// without the script names the cell and what Korvane's flip-flop is.
TEST(NetlistImport, AnAsynchronousResetIsRefusedAsWhatItIs) {
    TempDir dir;
    WriteFile(dir.File("ar.v"), "module ar(input clk, input rst, input d, output reg q);\n"
                                "    always @(posedge clk or posedge rst) if (rst) q <= 0; else q <= d;\nendmodule\n");
    std::string out;
    EXPECT_NE(RunIn(dir.path(), "yosys -q -p 'read_verilog ar.v; script " + Script + "; write_json ar.json'", &out), 0);
    EXPECT_NE(out.find("cannot be legalized"), std::string::npos) << out;
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import ar.json", &out), 1);
    EXPECT_EQ(out, "korvane: ar.json: cannot read the file (No such file or directory)\n");
    ASSERT_EQ(RunIn(dir.path(), "yosys -q -p 'read_verilog ar.v; synth -top ar; write_json ar.json' >/dev/null", &out), 0) << out;
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import ar.json", &out), 1);
    EXPECT_NE(out.find(": type $_DFF_PP0_ has no Korvane equivalent (Korvane's flip-flop is a D flip-flop on the rising edge"),
              std::string::npos)
        << out;
    RunIn(dir.path(), "ls", &out);
    EXPECT_EQ(out, "ar.json\nar.v\n");
}

TEST(NetlistImport, WithoutDashOTheCircuitIsNamedAfterTheTopModuleCutToEightCharacters) {
    TempDir dir;
    SynthesiseAndImport(dir, "half_adder");
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " import half_adder.json", &out), 0) << out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "half_add.KVN: 2 devices, 2 circuit inputs, 2 circuit outputs");
    EXPECT_EQ(ReadFile(dir.File("half_add.KVN")), ReadFile(dir.File("half_adder.KVN")));
    // A name the import picked itself does not replace an existing file; the same name given with
    // -o does.
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import half_adder.json", &out), 1);
    EXPECT_EQ(out, "korvane: half_add.KVN: the file exists; give -o half_add.KVN to write over it\n");
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import -o half_add.KVN half_adder.json >/dev/null", &out), 0) << out;
}

// Names on the command line are the disk's own (UTF-8 as given): the
// netlist, -o and the circuit it makes, which Verilog out reads back by
// the same name. -o - puts the circuit on standard output and the names on
// standard error; a file the import names itself is made with the
// permissions the umask leaves, like any other.
TEST(NetlistImport, FileNamesAreUsedAsGivenAndDashOWritesWhereItIsTold) {
    TempDir dir;
    const std::string netlist = Netlist(Port("a", "input", "2") + ", " + Port("y", "output", "3"),
                                        Cell("n", "$_NOT_", "\"A\": [2], \"Y\": [3]"));
    const std::string inverter = "1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n6\r\n0\r\n1\r\n";
    WriteFile(dir.File("Netz-\xc3\xbc.json"), netlist);
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), Korvane + " import -o 'Schaltung-\xc3\xbc.KVN' 'Netz-\xc3\xbc.json'", &out), 0) << out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "Schaltung-\xc3\xbc.KVN: 1 device, 1 circuit input, 1 circuit output");
    EXPECT_EQ(ReadFile(dir.File("Schaltung-\xc3\xbc.KVN")).substr(0, inverter.size()), inverter);
    ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog -o 'Modul-\xc3\xbc.v' 'Schaltung-\xc3\xbc.KVN'", &out), 0) << out;
    EXPECT_NE(ReadFile(dir.File("Modul-\xc3\xbc.v")).find("module schaltung_"), std::string::npos);
    RunIn(dir.path(), "ls", &out);
    EXPECT_EQ(out, "Modul-\xc3\xbc.v\nNetz-\xc3\xbc.json\nSchaltung-\xc3\xbc.KVN\n");

    ASSERT_EQ(RunIn(dir.path(), Korvane + " import -o - 'Netz-\xc3\xbc.json' 2>names", &out), 0) << out;
    EXPECT_EQ(out, ReadFile(dir.File("Schaltung-\xc3\xbc.KVN")));
    EXPECT_EQ(ReadFile(dir.File("names")), "-: 1 device, 1 circuit input, 1 circuit output\ncircuit input 1: a\n"
                                           "circuit output 1: y\n");
    ASSERT_EQ(RunIn(dir.path(), "umask 022 && " + Korvane + " import 'Netz-\xc3\xbc.json' >/dev/null && stat -c %a t.KVN", &out), 0);
    EXPECT_EQ(out, "644\n");
    EXPECT_EQ(RunIn(dir.path(), Korvane + " import -o . 'Netz-\xc3\xbc.json'", &out), 1);
    EXPECT_EQ(out, "korvane: .: cannot write the circuit file: it is a folder\n");
}

// The README's worked example: the half adder out to Verilog in the
// settled form, through yosys and back in has the original's truth table.
TEST(NetlistImport, AHalfAdderGoesOutToVerilogAndBackThroughYosysWithItsTruthTable) {
    TempDir dir;
    const std::string example = std::string(KORVANE_SOURCE_DIR) + "/examples/HALFADD.KVN";
    std::string out;
    // Without -o the circuit takes the module's name, halfadd, which at seven letters is not cut.
    // The && chain stops at the first program that fails.
    ASSERT_EQ(RunIn(dir.path(), Korvane + " verilog --settled " + example + " >halfadd.v && yosys -q -p 'read_verilog halfadd.v; script " +
                                    Script + "; write_json halfadd.json' && " + Korvane + " import halfadd.json",
                    &out),
              0)
        << out;
    EXPECT_EQ(out, "halfadd.KVN: 2 devices, 2 circuit inputs, 2 circuit outputs\ncircuit input 1: in1\n"
                   "circuit input 2: in2\ncircuit output 1: out1\ncircuit output 2: out2\n");
    // The digits run highest first, in2 in1 and out2 out1. So 11 gives 10, with out2 the carry and
    // out1 the sum.
    const std::string rows = "Inputs: 00 Outputs: 00\nInputs: 01 Outputs: 01\nInputs: 10 Outputs: 01\nInputs: 11 Outputs: 10\n";
    EXPECT_EQ(TruthRows(KorvaneTranscript(dir, "halfadd.KVN", "tqy")), rows);
    EXPECT_EQ(TruthRows(KorvaneTranscript(dir, example, "tqy")), rows);
}

}  // namespace
