// SPDX-License-Identifier: MIT
#include "hdl/vcd_writer.h"

#include "machine/output_file.h"

// Writes the index in base 94, lowest digit first, with '!' as 0 and '~' as 93: 0 gives one '!',
// 94 gives '!' then '"'.
std::string VcdIdentifier(size_t index) {
    std::string id;
    do {
        id += static_cast<char>('!' + index % 94);
        index /= 94;
    } while (index > 0);
    return id;
}

void VcdWriteHeader(VcdFile* vcd) {
    std::string text = std::string("$version Korvane $end\n$comment one time unit is one evaluate pass $end\n"
                                   "$timescale 1 ns $end\n$scope module ") +
                       vcd->top + " $end\n";
    std::string open_scope;
    for (size_t i = 0; i < vcd->signals.size(); ++i) {
        const VcdSignal& signal = vcd->signals[i];
        // Compares only with the signal before, so signals of one scope must stand together, or
        // its module is opened a second time.
        if (signal.scope != open_scope) {
            if (!open_scope.empty()) text += "$upscope $end\n";
            if (!signal.scope.empty()) text += std::string("$scope module ") + signal.scope + " $end\n";
            open_scope = signal.scope;
        }
        text += std::string("$var wire 1 ") + VcdIdentifier(i) + std::string(" ") + signal.name + " $end\n";
    }
    if (!open_scope.empty()) text += "$upscope $end\n";
    text += "$upscope $end\n$enddefinitions $end\n";
    WriteOutputStream(vcd->stream, text);
    vcd->header_written = true;
}

void VcdWriteStep(VcdFile* vcd, long time, const std::vector<uint8_t>& values) {
    const bool first = !vcd->header_written;
    if (first) VcdWriteHeader(vcd);
    // The time line goes out even when no value changed.
    std::string text = std::string("#") + std::to_string(time) + "\n";
    if (first) text += "$dumpvars\n";
    // New entries start at 2, which no value equals once reduced to 0 or 1, so the first step
    // writes every value given.
    vcd->last.resize(vcd->signals.size(), 2);
    for (size_t i = 0; i < values.size() && i < vcd->signals.size(); ++i) {
        // Any nonzero value counts as 1, so going from 1 to 5 is no change.
        const uint8_t value = values[i] ? 1 : 0;
        if (vcd->last[i] == value) continue;
        vcd->last[i] = value;
        text.append(value ? "1" : "0").append(VcdIdentifier(i)).append("\n");
    }
    if (first) text += "$end\n";
    WriteOutputStream(vcd->stream, text);
}
