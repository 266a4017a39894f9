// SPDX-License-Identifier: MIT
// The schematic symbols of the ten device kinds.
//
// Every symbol operation takes the top-left corner (x, y) of the body and
// n, the device's NumInputs; it draws in the current drawing colour (and
// its texts in the current text style), reads no table and leaves only the
// current position changed. Input j's lead lies at y + 10j and reaches 10
// pixels left of x; a gate's output lead leaves at y + HalfHeight(n), a
// flip-flop's Q and Q-bar leads at y + 10 and y + 30.
#pragma once

// The measures of every symbol, which the value marks and wires follow.
constexpr int BodyLength_px = 15;          // b: the flat top and bottom of AND and OR
constexpr int LeadLength_px = 10;          // every input and output lead
constexpr int PinSpacing_px = 10;          // input j lies 10j below the top edge
constexpr int FlipFlopHalfHeight_px = 20;  // a flip-flop's box is 40 pixels high

// Half the body height of a gate with n inputs: 5n + 5.
int HalfHeight(int n);
// Horizontal pixels as long as h vertical ones: h * AspectY / AspectX, truncated.
int AspectRadius(int h);

// Draws device i's symbol at Positions[i]; a Kind outside 1..10 draws nothing.
void DrawDeviceSymbol(int i);

// Flat back, half-circle front of radius AspectRadius(h).
void DrawAndSymbol(int x, int y, int n);
// Indented back, pointed front; input leads end on the indentation.
void DrawOrSymbol(int x, int y, int n);
// The AND shape drawn 8 pixels shorter, with a negation circle before the lead.
void DrawNandSymbol(int x, int y, int n);
// The OR shape drawn 8 pixels shorter, with a negation circle before the lead.
void DrawNorSymbol(int x, int y, int n);
// An extra back line, then the OR shape moved 5 pixels to the right.
void DrawXorSymbol(int x, int y, int n);
// A triangle and a negation circle; one input lead whatever n is.
void DrawInverterSymbol(int x, int y, int n);
// The flip-flops: a box 40 pixels high with Q and Q-bar leads and the
// names of their inputs (D/T/S/J, Clk or R/K, Clk) and outputs written in.
void DrawDFlipFlopSymbol(int x, int y, int n);
void DrawTFlipFlopSymbol(int x, int y, int n);
void DrawSRFlipFlopSymbol(int x, int y, int n);
void DrawJKFlipFlopSymbol(int x, int y, int n);
