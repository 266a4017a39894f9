// SPDX-License-Identifier: MIT
// Readers of the text screen for tests: the characters and attributes in
// the text video memory of the current text mode (80 columns), and single
// lines of a screen written out as text.
#pragma once

#include <cstdint>
#include <string>

// The CP437 characters of columns x1..x2 of screen row y (all 1-based).
std::string Cells(int x1, int x2, int y);

// The CP437 characters of screen row `row` (1-based), columns 1..80.
std::string Row(int row);

// The attribute byte of the cell at column `col`, row `row` (1-based).
uint8_t AttributeAt(int col, int row);

// Line `line` (from 1) of a text of lines ended by "\n", without its line
// feed; "" past its end.
std::string LineOf(const std::string& text, int line);
