// SPDX-License-Identifier: MIT
// Gate netlists in: a netlist in Yosys's JSON form (write_json) made into
// a Korvane circuit.
#pragma once

#include <string>

#include "hdl/imported_circuit.h"

// Reads the top module of `json_text`: its input and output port bits in
// order become circuit inputs and outputs (the one clock of the flip-flops
// excepted), the cells $_AND_, $_OR_, $_NAND_, $_NOR_, $_XOR_, $_NOT_,
// $_BUF_ and $_DFF_P_ become gates and D flip-flops (chains of like gates
// merged up to 8 inputs, buffers and double inversions removed), numbered
// by level from the inputs so every gate is driven by lower-numbered
// devices, and placed column by column. False, with *why naming the cause
// and the cell or net in one line, for what Korvane cannot hold.
bool ImportNetlist(const std::string& json_text, ImportedCircuit* circuit, std::string* why);
