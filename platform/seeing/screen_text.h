// SPDX-License-Identifier: MIT
// The machine's text screen read back as UTF-8 text: for the headless
// --screen output and for the last words that the window and terminal
// front-ends leave on standard error when the program ends.
#pragma once

#include <string>

// Rows of the current text mode that its video buffer holds; also the
// rows the renderer and the terminal's text screen draw.
int TextScreenRows();
// Row `row` (0-based) of the text screen, CP437 mapped to Unicode, with
// its trailing blanks cut.
std::string TextScreenRow(int row);
// Every row, each ended by a line feed: what --screen writes.
std::string TextScreenLines();
// The last row that holds anything; "" when the screen is blank or the
// display is in graphics mode.
std::string LastTextScreenLine();
