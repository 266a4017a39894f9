// SPDX-License-Identifier: MIT
// A Value Change Dump of one-bit signals, written as it goes: the header
// with the first step, then the changes of each step, each written straight
// to the output stream so a file cut off at any moment is whole up to its
// last step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OutputStream;   // the outputs' writer's stream (machine/output_file.h)

struct VcdSignal {
    std::string scope;   // the scope under the top one, "" for the top
    std::string name;
};

struct VcdFile {
    OutputStream* stream = nullptr;  // the dump's stream, opened and closed by the caller
    std::string top;                 // the top scope's name
    std::vector<VcdSignal> signals;
    std::vector<uint8_t> last;       // the values last written
    bool header_written = false;
};

// Writes the header (date-free, so the same session gives the same file):
// $timescale, the scopes and the signals, one identifier each.
void VcdWriteHeader(VcdFile* vcd);

// Writes step `time` with `values` (one per signal, 0 or 1): all of them at
// the first step ($dumpvars), only the changed ones after. Writes the
// header first when it is not yet written. A write that fails is kept by the
// stream, whose close gives the reason.
void VcdWriteStep(VcdFile* vcd, long time, const std::vector<uint8_t>& values);

// The short identifier of signal `index`, from the printable characters.
std::string VcdIdentifier(size_t index);
