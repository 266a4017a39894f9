// SPDX-License-Identifier: MIT
// The names file of an imported circuit: what the netlist calls each
// circuit input, circuit output, the clock and each device, so that the
// waveform and the Verilog of the circuit can use the netlist's names. A
// text of LF lines, one name each, the name the rest of its line:
//   input 1 a
//   output 2 cout
//   clock clk
//   device 3 cell $abc$42$auto$blifparse.cc:386:parse_blif$43
//   device 3 net carry[1]
// A line starting with '#' and an empty line are comments.
#pragma once

#include <string>
#include <vector>

#include "hdl/imported_circuit.h"

struct NetlistNames {
    std::vector<std::string> inputs, outputs;   // circuit input k is inputs[k - 1]; "" where none is given
    std::vector<std::string> cells, nets;       // device i is cells[i - 1], nets[i - 1]
    std::string clock;
};

// The names file of the circuit, `netlist` named in its first line.
std::string FormatNamesFile(const ImportedCircuit& circuit, const std::string& netlist);

// Reads a names file's text; false with *why ("line 3: ...") for a line
// that is none of the above, a number out of range or a name given twice.
bool ParseNamesFile(const std::string& text, NetlistNames* names, std::string* why);

// Reads the names file at path (a regular file as the disk names it, at
// most 1 MB); false with *why in one line, the path in front.
bool ReadNamesFile(const std::string& path, NetlistNames* names, std::string* why);
