// SPDX-License-Identifier: MIT
// The text screen read back as UTF-8 text.
#include "seeing/screen_text.h"

#include <algorithm>

#include "machine/cp437.h"
#include "machine/machine.h"

int TextScreenRows() {
    const int bytes = Machine.text_mode == 7 ? MonoTextBytes : ColourTextBytes;
    // The cap from the buffer's size, at two bytes a cell, keeps loops over these rows inside it.
    return std::clamp(Machine.text_rows, 0, bytes / (TextColumns * 2));
}

std::string TextScreenRow(int row) {
    // The row is not checked here: callers must keep it from 0 to below TextScreenRows().
    const uint8_t* cells = MachineTextMemory() + row * TextColumns * 2;
    // Codes 0 and 32 are cut whatever their attribute, so a row of coloured spaces comes back
    // empty.
    int end = TextColumns;
    while (end > 0 && (cells[(end - 1) * 2] == ' ' || cells[(end - 1) * 2] == 0)) --end;
    std::string line;
    for (int col = 0; col < end; ++col) AppendCp437AsUtf8(&line, cells[col * 2]);
    return line;
}

std::string TextScreenLines() {
    std::string out;
    for (int row = 0; row < TextScreenRows(); ++row) out += TextScreenRow(row) + "\n";
    return out;
}

std::string LastTextScreenLine() {
    if (Machine.display != DisplayKind::Text) return "";
    for (int row = TextScreenRows() - 1; row >= 0; --row) {
        std::string line = TextScreenRow(row);
        // Blank rows come back empty, so the search moves on upward.
        if (!line.empty()) return line;
    }
    return "";
}
