// SPDX-License-Identifier: MIT
// The names a written Verilog module may use: simple identifiers that are
// no reserved word of Verilog-2005 or SystemVerilog-2017, and a module
// name that no port or signal inside the module takes.
#pragma once

#include <string>
#include <vector>

// True when `name` is a reserved word of IEEE 1364-2005 or IEEE 1800-2017.
bool IsVerilogReservedWord(const std::string& name);
// Every reserved word of both, in alphabetical order.
std::vector<std::string> VerilogReservedWords();

// True when `name` is a simple Verilog identifier that is no reserved
// word: a letter or '_', then letters, digits, '_' or '$'.
bool IsVerilogIdentifier(const std::string& name);

// True when `name` is one that the written module may give a port or a
// signal inside it: step, clock_level, inN, outN, or dN_ and anything.
bool IsModuleInnerName(const std::string& name);

// Why `name` cannot name a module whose ports are `ports`; "" when it can.
std::string ModuleNameFault(const std::string& name, const std::vector<std::string>& ports);

// The module name a circuit file gives: its base name without the
// extension, in lower case, with every character that may not stand in a
// Verilog name turned into '_', and "c_" in front as often as it takes to
// make it an identifier that no port (`ports`) or inner signal takes.
std::string ModuleNameOfFile(const std::string& path, const std::vector<std::string>& ports);

// A port name made from a netlist's name (as a names file holds it, such
// as "sum[3]"): every character that may not stand in an identifier
// turned into '_' ("sum_3"), "p_" in front where it would not be an
// identifier or would be an inner name, and "_2", "_3" ... after it
// where `taken` already holds it. The name is added to *taken.
std::string PortNameOf(const std::string& netlist_name, std::vector<std::string>* taken);
