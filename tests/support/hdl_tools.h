// SPDX-License-Identifier: MIT
// Helpers of the hardware bridges' tests: random circuits as circuit
// files, command sequences as key scripts and as Verilog test benches,
// and readers of the transcript's reports and of Value Change Dumps.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// One device of a test circuit, as the circuit file holds it.
struct TestDevice {
    int kind = 1;
    std::vector<std::pair<int, int>> sources;   // (device, pin) per input pin
};

struct TestCircuit {
    int inputs = 0;
    std::vector<std::pair<int, int>> outputs;   // (device, pin) per circuit output
    std::vector<TestDevice> devices;
};

// The circuit file's text (CR LF lines), every device at (100, 100).
std::string CircuitFileText(const TestCircuit& circuit);

// A random circuit: every kind (and now and then a code that is no kind),
// gates with 0 to 8 pins, sources from circuit inputs (some beyond the
// count), the clock, and any device's pins 1 and 2 (feedback included).
TestCircuit RandomCircuit(std::mt19937* random);
// A random circuit the settled form holds: gates only, each driven by
// circuit inputs and lower-numbered devices.
TestCircuit RandomSettledCircuit(std::mt19937* random);

// One command of a session: 'I' with the input values, 'E' or 'C'.
struct TestCommand {
    char key;
    std::vector<int> values;   // for 'I': circuit input 1 first
};
std::vector<TestCommand> RandomCommands(std::mt19937* random, int inputs, int count);

// The key script of the commands, ending with Quit.
std::string KeyScriptOf(const std::vector<TestCommand>& commands);

// The rows of every outputs report in a transcript: one string per report,
// '1' or '0' for circuit output 1 first.
std::vector<std::string> ReportedOutputs(const std::string& transcript);

// Verilog test-bench statements that drive instance `prefix` of an exact
// module through the commands: each pass takes 10 time units, with the
// rising edge of step 5 units into its slot; after each E and C the
// statement $display("<prefix> <outputs>") with circuit output 1 first.
std::string BenchStatements(const std::string& prefix, int inputs, int outputs, const std::vector<TestCommand>& commands);
// The declarations and the instance of an exact module `module` as
// `prefix`, with regs prefix_step, prefix_clock_level, prefix_in1.. and
// wires prefix_out1...
std::string BenchInstance(const std::string& module, const std::string& prefix, int inputs, int outputs);

// A Value Change Dump read back: each signal's leaf name and its changes.
struct Waveform {
    std::map<std::string, std::vector<std::pair<long, int>>> changes;   // name -> (time, value)
    bool ok = false;
    // The value of `name` at `time`: the last change at or before it; -1
    // when it has none yet.
    int ValueAt(const std::string& name, long time) const;
};
Waveform ReadWaveform(const std::string& text);

// Runs a shell command in `dir`; its status, and its output and error text
// in *out.
int RunIn(const std::string& dir, const std::string& command, std::string* out);

// Synthesises NAME.v in `dir` with Yosys and the import's gate script and
// imports it as korvane import does: NAME.json, then CIRCUIT (a .KVN
// file) and NAME.names, its names file. The status of the whole; Yosys's
// and the import's messages in *out.
int ImportVerilogWithNames(const std::string& dir, const std::string& name, const std::string& circuit, std::string* out);
