// SPDX-License-Identifier: MIT
// Placement of an imported circuit, so that Show draws a readable
// schematic at once on the default 640 x 480 screen.
#pragma once

#include <vector>

#include "hdl/imported_circuit.h"

// The screen the placement fills.
constexpr int PlacementWidth_px = 640;
constexpr int PlacementHeight_px = 480;
// The area every device's box lies in: below the menu bar (whose text
// takes the rows 0 to 7), and clear of the edges by the room the wires
// need there (a feedback wire turns down 4 or 8 pixels right of its
// source's lead).
constexpr int PlacementLeft_px = 10;
constexpr int PlacementRight_px = 628;
constexpr int PlacementTop_px = 20;
constexpr int PlacementBottom_px = 476;
// The highest row a wire may run along: below the menu bar.
constexpr int WireTop_px = 12;

// The box a device's symbol takes with its leads and its value marks, on
// square pixels: from (x - left, y) to (x + right, y + height), both
// excluded at the end.
struct SymbolBox {
    int left_px;    // to the left of the position: the input leads and marks
    int right_px;   // to the right of the position: body, output lead and mark
    int height_px;
};
SymbolBox SymbolBoxOf(const ImportedDevice& device);

// Where the view draws a wire into input pin j of device d from the
// device driving it, when that device is not left of d: a run from just
// left of d up to the row FeedbackRow (above d) and across to the right of
// its source. The row, given d's position.
int FeedbackRow(const ImportedDevice& device, int j);

// Gives every device a position: one column per level, left to right,
// spread across the whole width; in each column the devices ordered by
// the rows of their sources and spread down the height. A level taller
// than the screen takes as many columns as it needs; columns too many for
// the width go on in bands one below the other, each as wide as the
// screen. All lie in the placement area, none on the run of a feedback
// wire (whose row also stays below the menu bar), when the circuit fits
// in five bands; then each device that a wire runs through, or whose
// wires run through another box, moves up or down its column to a free
// row where fewer do. A circuit too large for five bands is packed band
// below band, running past the bottom. No two boxes ever overlap.
void PlaceByLevel(std::vector<ImportedDevice>* devices);
