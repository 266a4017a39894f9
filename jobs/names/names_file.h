// SPDX-License-Identifier: MIT
// The names file of an imported circuit: what the netlist calls each
// circuit input, circuit output, the clock and each device, so that the
// waveform, the Verilog and the check's reports of the circuit can use
// the netlist's names. A text of LF lines, one name each, the name the
// rest of its line:
//   input 1 a
//   output 2 cout
//   clock clk
//   device 3 cell $abc$42$auto$blifparse.cc:386:parse_blif$43
//   device 3 net carry[1]
// A line starting with '#' and an empty line are comments.
#pragma once

#include <string>
#include <vector>

struct NetlistNames {
    std::vector<std::string> inputs, outputs;   // circuit input k is inputs[k - 1]; "" where none is given
    std::vector<std::string> cells, nets;       // device i is cells[i - 1], nets[i - 1]; "" where none is given
    std::string clock;                          // "" when none is given
};

// The names file of those names, `netlist` (the file they come from)
// named in its first line; each name as it stands, one line each, none
// for an empty one.
std::string FormatNamesFile(const NetlistNames& names, const std::string& netlist);

// Reads a names file's text; false with *why ("line 3: ...") for a line
// that is none of the above, a number out of range, a name with a control
// character in it, a number given a name twice, or a name that two
// circuit inputs or outputs share.
bool ParseNamesFile(const std::string& text, NetlistNames* names, std::string* why);

// Reads the names file at path (a regular file as the disk names it, at
// most 1 MB); false with *why in one line, the path in front.
bool ReadNamesFile(const std::string& path, NetlistNames* names, std::string* why);
