// SPDX-License-Identifier: MIT
// Where the terminal front-end puts things on the terminal's cells: the
// 4:3 area of the graphics picture, and the window of the text screen a
// short terminal shows. Pure functions; no terminal is touched.
#pragma once

// A rectangle of terminal cells, 0-based.
struct CellArea {
    int col;
    int row;
    int cols;
    int rows;
};

// The largest area of a terminal of cols x lines cells whose shape in
// pixels is 4:3, centred across and from the first line down (so the menu
// bar of graphics mode is on the first line, as in text mode), on cells
// cell_w_px x cell_h_px (taken as 1:2 when either is unknown, 0): 80 x 30
// of an 80 x 50 terminal of 1:2 cells.
// Called for every picture of graphics mode.
CellArea FourByThreeCells(int cols, int lines, int cell_w_px, int cell_h_px);

// The first row of a text screen of `rows` rows that a terminal of `lines`
// lines shows, with the cursor on cursor_row (0-based): 0 when the whole
// screen fits or the cursor is on one of the first `lines` rows, else just
// enough lower that the cursor's row is the terminal's last. So the menu
// bar (row 0) is back whenever the cursor leaves the bottom rows.
int TextViewTop(int rows, int lines, int cursor_row);

// The fewest lines the terminal front-end shows a text screen of `rows`
// rows in: all of them, or 24 for a taller one (80 x 24 terminals are
// common). Called to decide on the size notice.
int TextLinesNeeded(int rows);
