#include "view/gate_symbols.h"

// Not built yet: filled in by its own change.
void DrawDeviceSymbol(int) {}
void DrawAndSymbol(int, int, int) {}
void DrawOrSymbol(int, int, int) {}
void DrawNandSymbol(int, int, int) {}
void DrawNorSymbol(int, int, int) {}
void DrawXorSymbol(int, int, int) {}
void DrawInverterSymbol(int, int, int) {}
void DrawDFlipFlopSymbol(int, int, int) {}
void DrawTFlipFlopSymbol(int, int, int) {}
void DrawSRFlipFlopSymbol(int, int, int) {}
void DrawJKFlipFlopSymbol(int, int, int) {}
int HalfHeight(int n) { return 5 * n + 5; }
int AspectRadius(int h) { return h; }
