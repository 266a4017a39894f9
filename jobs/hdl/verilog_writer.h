// SPDX-License-Identifier: MIT
// Verilog out: the circuit in the tables as a Verilog-2005 module, in the
// exact form (one rising edge of `step` is one Evaluate pass, every pin
// value is state) or the settled form (continuous assigns of a circuit of
// gates driven in number order, equal to its truth table).
#pragma once

#include <string>

// Which module WriteVerilogModule writes.
enum class VerilogForm { Exact, Settled };

// Writes the circuit of the tables, as a fresh Korvane holds it after
// File, Load (every value 0), as a module named `module_name` (a legal
// identifier) into *text. Exact: ports step, clock_level, in1.. and out1..,
// registers dN_q, dN_qb and dN_inJ for every pin in use. Settled: ports
// in1.. and out1.. only. False for a circuit the settled form cannot hold,
// with *why saying why and naming the device; the exact form holds every
// circuit.
bool WriteVerilogModule(VerilogForm form, const std::string& module_name, std::string* text, std::string* why);

// The module name a circuit file gives: its base name without the
// extension, in lower case, with every character that may not stand in a
// Verilog name turned into '_', and "c_" in front when it starts with a
// digit or is empty.
std::string ModuleNameOfFile(const std::string& path);

// True when `name` is a simple Verilog identifier that is no keyword of
// the language: a letter or '_', then letters, digits, '_' or '$'.
bool IsVerilogIdentifier(const std::string& name);
