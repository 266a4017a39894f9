// The schematic symbols of the ten device kinds.
#pragma once

// Half the body height of a gate with n inputs: 5n + 5.
int HalfHeight(int n);
// Horizontal pixels as long as h vertical ones: h * AspectY / AspectX, truncated.
int AspectRadius(int h);

// Draws device i's symbol at Positions[i]; a Kind outside 1..10 draws nothing.
void DrawDeviceSymbol(int i);

void DrawAndSymbol(int x, int y, int n);
void DrawOrSymbol(int x, int y, int n);
void DrawNandSymbol(int x, int y, int n);
void DrawNorSymbol(int x, int y, int n);
void DrawXorSymbol(int x, int y, int n);
void DrawInverterSymbol(int x, int y, int n);
void DrawDFlipFlopSymbol(int x, int y, int n);
void DrawTFlipFlopSymbol(int x, int y, int n);
void DrawSRFlipFlopSymbol(int x, int y, int n);
void DrawJKFlipFlopSymbol(int x, int y, int n);
