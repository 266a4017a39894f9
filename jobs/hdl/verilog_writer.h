// SPDX-License-Identifier: MIT
// Verilog out: the circuit in the tables as a Verilog-2005 module, in the
// exact form (one rising edge of `step` is one Evaluate pass, every pin
// value is state) or the settled form (continuous assigns of a circuit of
// gates driven in number order, equal to its truth table).
#pragma once

#include <string>
#include <vector>

// Which module WriteVerilogModule writes.
enum class VerilogForm { Exact, Settled };

// The names of the circuit inputs' and outputs' ports, circuit input 1
// first; a circuit input or output beyond those given, or given as "", is
// inN or outN.
// Each given name is an identifier that no other port or inner signal
// takes (verilog_names.h).
// `devices` holds what the comment that names device i adds in brackets
// (devices[i - 1]; "" or beyond the list: nothing).
struct VerilogPorts {
    std::vector<std::string> inputs, outputs, devices;
};

// The port names a write with `ports` gives the circuit of the tables:
// the inputs', then the outputs'.
std::vector<std::string> VerilogPortNames(const VerilogPorts& ports);

// Writes the circuit of the tables, as a fresh Korvane holds it after
// File, Load (every value 0), as a module named `module_name` (a legal
// identifier that no port takes) into *text. Exact: ports step,
// clock_level, then those of the circuit inputs and outputs (in1.. and
// out1.. unless `ports` names them), registers dN_q, dN_qb and dN_inJ for
// every pin in use. Settled: the ports of the circuit inputs and outputs
// only. False for a circuit the settled form cannot hold,
// with *why saying why and naming the device; the exact form holds every
// circuit.
bool WriteVerilogModule(VerilogForm form, const std::string& module_name, const VerilogPorts& ports, std::string* text,
                        std::string* why);
