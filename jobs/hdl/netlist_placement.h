// SPDX-License-Identifier: MIT
// Placement of an imported circuit, so that Show draws a readable
// schematic at once on the default 640 x 480 screen.
#pragma once

#include <vector>

#include "hdl/imported_circuit.h"

// The screen the placement fills, and its margins: the graphic view's
// prompts use the top rows, and input leads reach 10 pixels left of a
// device's position.
constexpr int PlacementWidth_px = 640;
constexpr int PlacementHeight_px = 480;
constexpr int PlacementLeft_px = 30;
constexpr int PlacementTop_px = 30;

// The box a device's symbol takes with its leads, on square pixels:
// from (x - 10, y) to (x + right, y + height), both excluded at the end.
struct SymbolBox {
    int left_px;    // to the left of the position: the input leads
    int right_px;   // to the right of the position: body and output lead
    int height_px;
};
SymbolBox SymbolBoxOf(const ImportedDevice& device);

// Gives every device a position: one column per level, left to right,
// devices in a column ordered by the rows of their sources and stacked
// with a gap; a column that runs past the bottom goes on in a new column,
// and columns that run past the right edge go on in a band below. No two
// boxes overlap; all lie on the screen when the circuit fits.
void PlaceByLevel(std::vector<ImportedDevice>* devices);
