// SPDX-License-Identifier: MIT
#include "tests/support/hdl_tools.h"

#include <sstream>

#include "tests/support/files.h"

namespace {

// Makes random circuits and command runs, and writes them out as the circuit file and key script
// the program takes and as the test bench a Verilog simulator takes. The readers go the other way:
// reports in a transcript become strings of 1 and 0 with output 1 first, the order in which the
// bench displays them, and a waveform dump becomes a list of changes per signal. Random choices
// all draw from the caller's generator, so adding, dropping or reordering a draw changes every
// circuit that follows from a given seed.
int Pick(std::mt19937* random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(*random); }

std::string Line(int n) { return std::to_string(n) + "\r\n"; }

// The number of input pins a device of `kind` gets.
int PinsOf(std::mt19937* random, int kind) {
    if (kind >= 1 && kind <= 4) return Pick(random, 0, 8);
    if (kind == 5) return Pick(random, 1, 3);
    if (kind == 6) return 1;
    if (kind == 7 || kind == 8) return 2;
    if (kind == 9 || kind == 10) return 3;
    return Pick(random, 0, 3);
}

// Out of twenty rolls, six give a circuit input, three the clock as (0, 0), one a pin 3 or 4, and
// ten pin 1 or 2 of any device, itself included, which is how feedback arises.
std::pair<int, int> RandomSource(std::mt19937* random, int inputs, int devices) {
    const int roll = Pick(random, 0, 19);
    // Roll 5 may go up to two past the count. With no inputs every such roll takes that wider
    // range, because a range of 1 to 0 is not valid for the distribution.
    if (roll < 6) return {0, inputs > 0 && roll < 5 ? Pick(random, 1, inputs) : Pick(random, 1, inputs + 2)};
    if (roll < 9) return {0, 0};
    if (roll == 9) return {Pick(random, 1, devices), Pick(random, 3, 4)};
    return {Pick(random, 1, devices), Pick(random, 1, 2)};
}

}  // namespace

std::string CircuitFileText(const TestCircuit& circuit) {
    // The three counts come first, in the order devices, inputs, outputs; the output pairs and
    // then the devices follow.
    std::string text = Line(static_cast<int>(circuit.devices.size())) + Line(circuit.inputs) +
                       Line(static_cast<int>(circuit.outputs.size()));
    for (const auto& [device, pin] : circuit.outputs) text += Line(device) + Line(pin);
    for (const TestDevice& d : circuit.devices) {
        // The middle number is 2 for kinds 7 to 10 and 1 for the rest, the codes 0 and 11
        // included.
        text += Line(static_cast<int>(d.sources.size())) + Line(d.kind >= 7 && d.kind <= 10 ? 2 : 1) + Line(d.kind);
        for (const auto& [device, pin] : d.sources) text += Line(device) + Line(pin);
        text += Line(100) + Line(100);
    }
    return text;
}

TestCircuit RandomCircuit(std::mt19937* random) {
    TestCircuit c;
    c.inputs = Pick(random, 0, 4);
    const int devices = Pick(random, 1, 12);
    for (int i = 0; i < devices; ++i) {
        TestDevice d;
        // One device in 25 or so gets code 0 or 11, the values on either side of the real kinds 1
        // to 10.
        d.kind = Pick(random, 0, 24) == 0 ? 11 * Pick(random, 0, 1) : Pick(random, 1, 10);
        const int pins = PinsOf(random, d.kind);
        for (int j = 0; j < pins; ++j) d.sources.push_back(RandomSource(random, c.inputs, devices));
        c.devices.push_back(d);
    }
    const int outputs = Pick(random, 1, 5);
    for (int k = 0; k < outputs; ++k) c.outputs.push_back({Pick(random, 1, devices), Pick(random, 1, 2)});
    return c;
}

TestCircuit RandomSettledCircuit(std::mt19937* random) {
    TestCircuit c;
    c.inputs = Pick(random, 1, 5);
    const int devices = Pick(random, 1, 10);
    for (int i = 1; i <= devices; ++i) {
        TestDevice d;
        d.kind = Pick(random, 1, 6);
        const int pins = d.kind == 6 ? 1 : d.kind == 5 ? Pick(random, 1, 3) : Pick(random, 1, 8);
        for (int j = 0; j < pins; ++j) {
            // Device 1 has nothing below it, so it reads circuit inputs only. Sources stay below
            // i, which keeps loops out, and the input count is at least 1, which keeps the other
            // range valid.
            if (i > 1 && Pick(random, 0, 1)) d.sources.push_back({Pick(random, 1, i - 1), Pick(random, 1, 2)});
            else d.sources.push_back({0, Pick(random, 1, c.inputs)});
        }
        c.devices.push_back(d);
    }
    const int outputs = Pick(random, 1, 4);
    for (int k = 0; k < outputs; ++k) c.outputs.push_back({Pick(random, 1, devices), Pick(random, 1, 2)});
    return c;
}

std::vector<TestCommand> RandomCommands(std::mt19937* random, int inputs, int count) {
    std::vector<TestCommand> commands;
    for (int n = 0; n < count; ++n) {
        const int roll = Pick(random, 0, 5);
        TestCommand command{roll < 2 ? 'I' : roll < 4 ? 'E' : 'C', {}};
        if (command.key == 'I')
            for (int k = 0; k < inputs; ++k) command.values.push_back(Pick(random, 0, 1));
        commands.push_back(command);
    }
    return commands;
}

std::string KeyScriptOf(const std::vector<TestCommand>& commands) {
    std::string script;
    for (const TestCommand& command : commands) {
        if (command.key == 'I') {
            script += 'i';
            for (int v : command.values) script += v ? '1' : '0';
        } else {
            script += command.key == 'E' ? 'e' : 'c';
        }
    }
    return script + "qy";
}

std::vector<std::string> ReportedOutputs(const std::string& transcript) {
    std::vector<std::string> reports;
    std::istringstream lines(transcript);
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        if (line == "Output Device Pin Results") {
            // Each heading opens a new string, so a report without rows still counts, as an empty
            // one.
            reports.emplace_back();
            in_table = true;
        } else if (in_table && line.size() > 19 && line.compare(0, 2, "  ") == 0) {
            // The result starts at column 19, counted from 0; whatever is not TRUE there is read
            // as 0.
            reports.back() += line.compare(19, 4, "TRUE") == 0 ? '1' : '0';
        } else {
            // Any other line ends the table, so indented text further on is not taken for a row.
            in_table = false;
        }
    }
    return reports;
}

// Declarations and port connections grow side by side, since the wires and regs must stand before
// the instance that uses them. The regs start at 0, so the first rise of step is a real edge from
// 0 to 1.
std::string BenchInstance(const std::string& module, const std::string& p, int inputs, int outputs) {
    std::string text = "    reg " + p + "_step = 0, " + p + "_clock_level = 0;\n";
    std::string ports = ".step(" + p + "_step), .clock_level(" + p + "_clock_level)";
    for (int k = 1; k <= inputs; ++k) {
        text += "    reg " + p + std::string("_in").append(std::to_string(k)) + " = 0;\n";
        ports += std::string(", .in").append(std::to_string(k)) + "(" + p + std::string("_in").append(std::to_string(k)) + ")";
    }
    for (int k = 1; k <= outputs; ++k) {
        text += "    wire " + p + std::string("_out").append(std::to_string(k)) + ";\n";
        ports += std::string(", .out").append(std::to_string(k)) + "(" + p + std::string("_out").append(std::to_string(k)) + ")";
    }
    return text + "    " + module + " " + p + "(" + ports + ");\n";
}

std::string BenchStatements(const std::string& p, int inputs, int outputs, const std::vector<TestCommand>& commands) {
    // For prefix a and two outputs this becomes $display("a %b%b", a_out1, a_out2).
    std::string display = "        $display(\"" + p + " ";
    std::string args;
    for (int k = 1; k <= outputs; ++k) {
        display += "%b";
        args += ", " + p + std::string("_out").append(std::to_string(k));
    }
    display += "\"" + args + ");\n";
    const std::string pass = "        #5 " + p + "_step = 1; #5 " + p + "_step = 0;\n";
    std::string text;
    for (const TestCommand& command : commands) {
        if (command.key == 'I') {
            // Setting inputs takes no simulated time. The command must hold at least as many
            // values as the instance has inputs.
            for (int k = 1; k <= inputs; ++k)
                text += "        " + p + std::string("_in").append(std::to_string(k)) + std::string(" = ").append(std::to_string(command.values[static_cast<size_t>(k - 1)])) + ";\n";
        } else if (command.key == 'E') {
            text += pass + display;
        } else {
            // A clock command is two passes, one with the level high and one with it low, so it
            // takes 20 time units against 10 for an evaluation.
            text += "        " + p + "_clock_level = 1;\n" + pass + "        " + p + "_clock_level = 0;\n" + pass + display;
        }
    }
    return text;
}

// Relies on the changes being in time order. With changes (0, 0), (5, 1) and (10, 0), time 7 gives
// 1 and time 10 gives 0; of several at one time the last wins. An unknown name also gives -1.
int Waveform::ValueAt(const std::string& name, long time) const {
    auto found = changes.find(name);
    if (found == changes.end()) return -1;
    int value = -1;
    for (const auto& [t, v] : found->second) {
        if (t > time) break;
        value = v;
    }
    return value;
}

Waveform ReadWaveform(const std::string& text) {
    Waveform w;
    std::map<std::string, std::vector<std::string>> names_of_id;
    std::istringstream in(text);
    std::string word;
    long time = 0;
    bool definitions_done = false;
    while (in >> word) {
        if (word == "$var") {
            std::string type, width, id, name;
            in >> type >> width >> id >> name;
            // One identifier may stand for several names, and a change must then reach all of
            // them. Scopes are not read, so equal names in different scopes share one list.
            names_of_id[id].push_back(name);
            // Makes an entry even for a signal that never changes.
            w.changes[name];
        } else if (word == "$enddefinitions") {
            definitions_done = true;
        } else if (definitions_done && word[0] == '#') {
            time = std::stol(word.substr(1));
        } else if (definitions_done && (word[0] == '0' || word[0] == '1' || word[0] == 'x' || word[0] == 'z') &&
                   word.size() > 1) {
            // Both x and z become -1, the same answer as for no value yet.
            const int value = word[0] == '1' ? 1 : word[0] == '0' ? 0 : -1;
            for (const std::string& name : names_of_id[word.substr(1)]) w.changes[name].push_back({time, value});
        }
    }
    w.ok = definitions_done;
    return w;
}

// The braces make the redirection cover the whole command, not just its last part. The folder
// stands in single quotes, so its path may hold spaces but no single quote.
int RunIn(const std::string& dir, const std::string& command, std::string* out) {
    // The tools keep their scratch files in the test's folder too.
    return RunCommand("cd '" + dir + "' && export TMPDIR='" + dir + "' && { " + command + " ; } 2>&1", out);
}

int ImportVerilogWithNames(const std::string& dir, const std::string& name, const std::string& circuit, std::string* out) {
    // The import runs only if Yosys succeeds, so a failure of either shows in the status. Standard
    // output is dropped, which leaves error text for the caller.
    return RunIn(dir, "yosys -q -p 'read_verilog " + name + ".v; script " KORVANE_SOURCE_DIR "/jobs/hdl/gates.ys; write_json " + name +
                          ".json' >/dev/null && " KORVANE_BINARY " import -o " + circuit + " --names " + name + ".names " + name +
                          ".json >/dev/null",
                 out);
}
