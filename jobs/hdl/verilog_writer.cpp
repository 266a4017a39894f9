// SPDX-License-Identifier: MIT
// The Verilog writer. Both forms read the circuit tables only through the
// bounded helpers of circuit/circuit.h, and model a fresh Korvane after a
// load: every value starts at 0, and what no pass ever writes (pins beyond
// a device's input count, devices beyond the device count, circuit inputs
// beyond the input count, output pins 3 to 8) stays 0 for good, so those
// are written as the constant 1'b0.
#include "hdl/verilog_writer.h"

#include <cctype>
#include <cstdio>

#include "circuit/circuit.h"
#include "hdl/kind_names.h"

namespace {

// n in decimal.
std::string Number(int n) { return std::to_string(n); }

// The constant a value that no pass writes keeps.
std::string Zero() { return "1'b0"; }

// The value of a circuit input in a pass: its port, or 0 when no port
// stands for it.
std::string CircuitInputTerm(int k) {
    return (k >= 1 && k <= CircuitInputsInUse()) ? std::string("in") + Number(k) : Zero();
}

// The value of output pin p of device d as it stood before a pass.
std::string DeviceOutputTerm(int d, int p) {
    if (d < 1 || d > DevicesInUse()) return Zero();
    if (p == 1) return std::string("d") + Number(d) + "_q";
    if (p == 2) return std::string("d") + Number(d) + "_qb";
    return Zero();
}

// What input pin j of device i takes in an exact pass: the value of its
// source from before the pass, the clock level, or 0 beyond the pins in use.
std::string ExactPinSource(int i, int j) {
    if (j > InputPinsOf(i)) return Zero();
    const InputSource& source = Sources[i][j];
    if (source.SourceDevice != 0) return DeviceOutputTerm(source.SourceDevice, source.SourcePin);
    if (source.SourcePin == 0) return "clock_level";
    return CircuitInputTerm(source.SourcePin);
}

// The name of the value input pin j of device i takes in the present pass.
std::string PinNext(int i, int j) {
    return j > InputPinsOf(i) ? Zero() : std::string("d") + Number(i) + std::string("_in") + Number(j) + "_next";
}

// AND, OR, NAND, NOR over pins 1 and 2 and then 3 to the input count,
// with `pin` naming each pin's value; NAND and NOR complemented once.
std::string FoldExpression(int i, uint8_t kind, std::string (*pin)(int, int)) {
    const char* op = (kind == KindAnd || kind == KindNand) ? " & " : " | ";
    std::string fold = pin(i, 1) + op + pin(i, 2);
    for (int j = 3; j <= InputPinsOf(i); ++j) fold += op + pin(i, j);
    if (kind == KindNand || kind == KindNor) return std::string("~(") + fold + ")";
    return fold;
}

// The new Q of device i in an exact pass, from its pins' new values and
// its Q before the pass; the flip-flops act only while their clock pin is 1.
std::string ExactNextQ(int i) {
    const uint8_t kind = Devices[i].Kind;
    const std::string q = std::string("d") + Number(i) + "_q";
    auto p = [i](int j) { return PinNext(i, j); };
    switch (kind) {
    case KindAnd: case KindOr: case KindNand: case KindNor:
        return FoldExpression(i, kind, PinNext);
    case KindXor:
        return p(1) + std::string(" ^ ") + p(2);
    case KindInverter:
        return std::string("~") + p(1);
    case KindDFlipFlop:
        return p(2) + std::string(" ? ") + p(1) + std::string(" : ") + q;
    case KindTFlipFlop:
        return std::string("(") + p(2) + std::string(" & ") + p(1) + std::string(") ? ~") + q + std::string(" : ") + q;
    case KindSRFlipFlop:
        return std::string("!") + p(3) + std::string(" ? ") + q + std::string(" : (~") + p(1) + std::string(" & ") + p(2) + std::string(") ? 1'b0 : (") + p(1) + std::string(" & ~") + p(2) +
               std::string(") ? 1'b1 : ") + q;
    case KindJKFlipFlop:
        return std::string("!") + p(3) + std::string(" ? ") + q + std::string(" : (~") + p(1) + std::string(" & ") + p(2) + std::string(") ? 1'b0 : (") + p(1) + std::string(" & ~") + p(2) +
               std::string(") ? 1'b1 : (") + p(1) + std::string(" & ") + p(2) + std::string(") ? ~") + q + std::string(" : ") + q;
    default:
        return q;   // no kind: Q keeps its value
    }
}

// The comment line that names device i: its number, kind and pins.
std::string DeviceComment(int i) {
    return std::string("//   d") + Number(i) + std::string(": ") + KindNameOf(Devices[i].Kind) + std::string(", ") + Number(InputPinsOf(i)) + " input pins\n";
}

// The comment that maps every device in use to its number and kind.
std::string DeviceMap() {
    std::string text = "// Devices (dN is device N):\n";
    for (int i = 1; i <= DevicesInUse(); ++i) text += DeviceComment(i);
    return text;
}

// The value circuit output k shows, given how a device pin is named.
std::string TapTerm(int k, std::string (*device_output)(int, int)) {
    return device_output(CircuitOutputs[k].Device, CircuitOutputs[k].Pin);
}

// The port list: step and clock_level for the exact form, then in1..,
// then out1.., one bit each.
std::string PortList(bool exact) {
    std::string ports;
    auto add = [&ports](const std::string& port) { ports += (ports.empty() ? "    " : ",\n    ") + port; };
    if (exact) {
        add("input wire step");
        add("input wire clock_level");
    }
    for (int k = 1; k <= CircuitInputsInUse(); ++k) add(std::string("input wire in") + Number(k));
    for (int k = 1; k <= CircuitOutputsInUse(); ++k) add(std::string("output wire out") + Number(k));
    return ports.empty() ? "" : ports + "\n";
}

// The state of device i (Q, Q-bar and each input pin in use, all from 0)
// and the wires of what its pins and Q take in a pass.
std::string ExactDeviceDeclarations(int i) {
    const std::string d = std::string("d") + Number(i);
    std::string text = std::string("    reg ") + d + std::string("_q = 1'b0;\n    reg ") + d + "_qb = 1'b0;\n";
    for (int j = 1; j <= InputPinsOf(i); ++j) text += std::string("    reg ") + d + std::string("_in") + Number(j) + " = 1'b0;\n";
    for (int j = 1; j <= InputPinsOf(i); ++j)
        text += std::string("    wire ") + PinNext(i, j) + std::string(" = ") + ExactPinSource(i, j) + ";\n";
    text += std::string("    wire ") + d + std::string("_q_next = ") + ExactNextQ(i) + ";\n";
    return text;
}

// The writes of one pass for device i: its pins, Q, and Q-bar as not Q.
std::string ExactDeviceUpdates(int i) {
    const std::string d = std::string("d") + Number(i);
    std::string text;
    for (int j = 1; j <= InputPinsOf(i); ++j) text += std::string("        ") + d + std::string("_in") + Number(j) + std::string(" <= ") + PinNext(i, j) + ";\n";
    text += std::string("        ") + d + std::string("_q <= ") + d + std::string("_q_next;\n        ") + d + std::string("_qb <= ~") + d + "_q_next;\n";
    return text;
}

// The whole module of the exact form, named `name`.
std::string ExactModule(const std::string& name) {
    std::string text = std::string("// Korvane circuit, exact form: each rising edge of step is one Evaluate pass,\n"
                                   "// all devices in step from the values before the pass. clock_level is the value\n"
                                   "// the pass reads on pins wired to the clock: a Clock command is clock_level = 1,\n"
                                   "// step, clock_level = 0, step. Every value starts at 0.\n") +
                       DeviceMap() + std::string("module ") + name + std::string(" (\n") + PortList(true) + ");\n";
    for (int i = 1; i <= DevicesInUse(); ++i) text += ExactDeviceDeclarations(i);
    text += "    always @(posedge step) begin\n";
    for (int i = 1; i <= DevicesInUse(); ++i) text += ExactDeviceUpdates(i);
    text += "    end\n";
    for (int k = 1; k <= CircuitOutputsInUse(); ++k)
        text += std::string("    assign out") + Number(k) + std::string(" = ") + TapTerm(k, DeviceOutputTerm) + ";\n";
    return text + "endmodule\n";
}

// Settled form: output pin p of device d as a settled value.
std::string SettledOutputTerm(int d, int p) {
    if (d < 1 || d > DevicesInUse()) return Zero();
    if (p == 1) return std::string("d") + Number(d) + "_q";
    if (p == 2) return std::string("(~d") + Number(d) + "_q)";
    return Zero();
}

// Settled form: the value on input pin j of device i (checked beforehand:
// no clock, no device from i up).
std::string SettledPin(int i, int j) {
    if (j > InputPinsOf(i)) return Zero();
    const InputSource& source = Sources[i][j];
    if (source.SourceDevice != 0) return SettledOutputTerm(source.SourceDevice, source.SourcePin);
    return CircuitInputTerm(source.SourcePin);
}

// Settled form: the expression of gate i's Q (checked to be a gate).
std::string SettledQ(int i) {
    const uint8_t kind = Devices[i].Kind;
    if (kind == KindXor) return SettledPin(i, 1) + std::string(" ^ ") + SettledPin(i, 2);
    if (kind == KindInverter) return std::string("~") + SettledPin(i, 1);
    return FoldExpression(i, kind, SettledPin);
}

// "device N (KIND)", as the refusals name a device.
std::string DeviceLabel(int i) { return std::string("device ") + Number(i) + std::string(" (") + KindNameOf(Devices[i].Kind) + ")"; }

// Why device i keeps the circuit from the settled form; "" when it does not.
std::string SettledRefusal(int i) {
    const uint8_t kind = Devices[i].Kind;
    if (kind >= KindDFlipFlop && kind <= KindJKFlipFlop)
        return DeviceLabel(i) + " is a flip-flop; the settled form holds gates only";
    if (kind < KindAnd || kind > KindInverter) return DeviceLabel(i) + " is no gate";
    for (int j = 1; j <= InputPinsOf(i); ++j) {
        const InputSource& source = Sources[i][j];
        if (source.SourceDevice == 0 && source.SourcePin == 0)
            return DeviceLabel(i) + std::string(" has input pin ") + Number(j) + " wired to the clock";
        if (source.SourceDevice >= i)
            return DeviceLabel(i) + std::string(" is driven by device ") + Number(source.SourceDevice) +
                   ", which is not numbered below it (feedback or a later device)";
    }
    return "";
}

// The whole module of the settled form, named `name` (checked to fit).
std::string SettledModule(const std::string& name) {
    std::string text = std::string("// Korvane circuit, settled form: the outputs as the truth table gives them.\n") + DeviceMap() +
                       std::string("module ") + name + std::string(" (\n") + PortList(false) + ");\n";
    for (int i = 1; i <= DevicesInUse(); ++i)
        text += std::string("    wire d") + Number(i) + std::string("_q = ") + SettledQ(i) + ";\n";
    for (int k = 1; k <= CircuitOutputsInUse(); ++k)
        text += std::string("    assign out") + Number(k) + std::string(" = ") + TapTerm(k, SettledOutputTerm) + ";\n";
    return text + "endmodule\n";
}

}  // namespace

bool WriteVerilogModule(VerilogForm form, const std::string& module_name, std::string* text, std::string* why) {
    if (form == VerilogForm::Exact) {
        *text = ExactModule(module_name);
        return true;
    }
    for (int i = 1; i <= DevicesInUse(); ++i) {
        *why = SettledRefusal(i);
        if (!why->empty()) return false;
    }
    *text = SettledModule(module_name);
    return true;
}

std::string ModuleNameOfFile(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    std::string name;
    for (char c : base) {
        const unsigned char u = static_cast<unsigned char>(c);
        name += (std::isalnum(u) && u < 128) ? static_cast<char>(std::tolower(u)) : '_';
    }
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = std::string("c_") + name;
    if (!IsVerilogIdentifier(name)) name = std::string("c_") + name;
    return name;
}

namespace {

// The reserved words of Verilog-2005 and SystemVerilog that a module or
// port name could meet; a name among them is no identifier.
const char* const ReservedWords[] = {
    "always", "and", "assign", "begin", "buf", "case", "default", "else", "end", "endcase", "endmodule",
    "for", "function", "if", "initial", "inout", "input", "integer", "logic", "module", "nand", "nor", "not",
    "or", "output", "parameter", "reg", "signed", "task", "time", "wire", "xnor", "xor", "bit", "byte",
    "int", "type", "class", "do", "final", "new", "null", "this", "var", "void", "while", "repeat",
    "forever", "fork", "join", "event", "real", "supply0", "supply1", "tri", "wand", "wor", "edge",
    "posedge", "negedge", "generate", "endgenerate", "genvar", "localparam", "specify", "table",
};

}  // namespace

bool IsVerilogIdentifier(const std::string& name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 128 || !(std::isalnum(u) || c == '_' || c == '$')) return false;
    }
    for (const char* word : ReservedWords)
        if (name == word) return false;
    return true;
}
