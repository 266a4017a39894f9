// A Value Change Dump of one-bit signals, written as it goes: the header
// with the first step, then the changes of each step, flushed at once so
// a file cut off at any moment is whole up to its last step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct VcdSignal {
    std::string scope;   // the scope under the top one, "" for the top
    std::string name;
};

struct VcdFile {
    std::FILE* file = nullptr;
    std::string top;                 // the top scope's name
    std::vector<VcdSignal> signals;
    std::vector<uint8_t> last;       // the values last written
    bool header_written = false;
    bool failed = false;             // a write did not reach the file
};

// Writes the header (date-free, so the same session gives the same file):
// $timescale, the scopes and the signals, one identifier each.
void VcdWriteHeader(VcdFile* vcd);

// Writes step `time` with `values` (one per signal, 0 or 1): all of them at
// the first step ($dumpvars), only the changed ones after. Writes the
// header first when it is not yet written. Flushes the file.
void VcdWriteStep(VcdFile* vcd, long time, const std::vector<uint8_t>& values);

// The short identifier of signal `index`, from the printable characters.
std::string VcdIdentifier(size_t index);
