// SPDX-License-Identifier: MIT
#include "tests/support/screen_text.h"

#include "services/console.h"

namespace {

// Offset of the character byte of a cell in the text video memory.
int CellOffset(int col, int row) { return ((row - 1) * 80 + (col - 1)) * 2; }

}  // namespace

std::string Cells(int x1, int x2, int y) {
    std::string text;
    const uint8_t* memory = ConsoleTextMemory();
    // Steps over attribute bytes: column 3 of row 2 is at (80 + 2) * 2 = 164.
    for (int x = x1; x <= x2; ++x) text += static_cast<char>(memory[CellOffset(x, y)]);
    return text;
}

std::string Row(int row) { return Cells(1, 80, row); }

// A cell's attribute follows its character, hence the + 1.
uint8_t AttributeAt(int col, int row) { return ConsoleTextMemory()[CellOffset(col, row) + 1]; }

std::string LineOf(const std::string& text, int line) {
    size_t start = 0;
    for (int at = 1; at < line; ++at) {
        start = text.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    // On a last line without a line feed, find gives npos; the huge count makes substr stop at the
    // end of the text.
    return text.substr(start, text.find('\n', start) - start);
}
