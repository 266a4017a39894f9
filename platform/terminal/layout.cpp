// SPDX-License-Identifier: MIT
// The terminal's layout of the picture and of the text screen.
#include "terminal/layout.h"

#include <algorithm>

namespace {

constexpr int ShortestTerminal = 24;

}  // namespace

CellArea FourByThreeCells(int cols, int lines, int cell_w_px, int cell_h_px) {
    if (cell_w_px <= 0 || cell_h_px <= 0) {
        cell_w_px = 1;
        cell_h_px = 2;
    }
    if (cols <= 0 || lines <= 0) return CellArea{0, 0, 0, 0};
    // As tall as the terminal, unless that makes the area wider than it.
    int rows = lines;
    int width = (4 * rows * cell_h_px + 3 * cell_w_px / 2) / (3 * cell_w_px);
    if (width > cols) {
        width = cols;
        rows = std::min(lines, (3 * width * cell_w_px + 2 * cell_h_px) / (4 * cell_h_px));
    }
    width = std::max(1, width);
    rows = std::max(1, rows);
    return CellArea{(cols - width) / 2, 0, width, rows};
}

int TextViewTop(int rows, int lines, int cursor_row) {
    if (lines >= rows || lines <= 0) return 0;
    return std::clamp(cursor_row - lines + 1, 0, rows - lines);
}

int TextLinesNeeded(int rows) { return std::min(rows, ShortestTerminal); }
