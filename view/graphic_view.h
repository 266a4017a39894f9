// SPDX-License-Identifier: MIT
// The Show command: the circuit as a schematic in graphics mode.
#pragma once

// Saves the text screen, sets ViewFlag 'S', enters graphics, places unplaced
// devices (PlaceDevices), draws the menu bar, symbols, marks and wires, then
// lets E, C and I evaluate, clock and set inputs while only the marks are
// redrawn. Returns with graphics still on, ViewFlag 'S' and the key that
// ended the view in CommandKey (upper-cased; 0 for the first code of an
// extended key).
void ShowCircuit();

// Asks on a coordinate grid for the position of every unplaced device
// (Positions[i].X = 0), X and then Y, and draws each gate as it goes;
// flip-flops wait for the final drawing. Expects graphics mode with the
// 8 x 8 font and colour 7 set. Leaves the new positions in Positions.
void PlaceDevices();
