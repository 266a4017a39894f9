// SPDX-License-Identifier: MIT
// The schematic symbols of the ten device kinds, drawn from straight lines,
// the right half of an arc, small negation circles and a few 8 x 8 texts at
// fixed offsets from the device's position. The horizontal size of each
// front is scaled by the aspect factors so that the fronts look round on
// screens whose pixels are not square.
#include "view/gate_symbols.h"

#include <cmath>
#include <cstdint>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "services/graphics.h"

namespace {

constexpr int OrBackDepth_px = 5;        // the indentation of the OR, NOR and XOR back
constexpr int NegationRadius_px = 4;     // the small circle of NAND, NOR and INVERTER

// The output lead of a gate, from the tip of its front at (x_tip, y) 10
// pixels to the right.
void DrawOutputLead(int x_tip, int y) { GraphLine(x_tip, y, x_tip + LeadLength_px, y); }

// Input leads j = 1..n from 10 pixels left of the body to x_back.
void DrawInputLeads(int x, int y, int n, int x_back) {
    for (int j = 1; j <= n; ++j) GraphLine(x - LeadLength_px, y + PinSpacing_px * j, x_back, y + PinSpacing_px * j);
}

// The back of OR, NOR and XOR from (x_back, y) down to the bottom corner:
// the indentation 5 pixels deep between the first and the last pin, as a
// polyline from a move to the top corner.
void DrawIndentedBack(int x_back, int y, int n, int h) {
    GraphMoveTo(x_back, y);
    GraphLineTo(x_back + OrBackDepth_px, y + PinSpacing_px);
    GraphLineTo(x_back + OrBackDepth_px, y + PinSpacing_px * n);
    GraphLineTo(x_back, y + 2 * h);
}

// A flip-flop: the box (half-height 20 whatever n is), the Q and Q-bar
// leads, the input leads, then the input texts of pins 1, 2 and (when pin3
// is given) 3, then the Q, underscore and Q texts inside the right edge.
void DrawFlipFlop(int x, int y, int n, const char* pin1, const char* pin2, const char* pin3) {
    const int h = FlipFlopHalfHeight_px;
    const int right = x + BodyLength_px + AspectRadius(h);
    GraphMoveTo(x, y);
    GraphLineTo(x, y + 2 * h);
    GraphLineTo(right, y + 2 * h);
    GraphLineTo(right, y);
    GraphLineTo(x, y);
    DrawOutputLead(right, y + 10);
    DrawOutputLead(right, y + 30);
    DrawInputLeads(x, y, n, x);
    GraphOutTextXY(x + 2, y + 6, pin1);
    GraphOutTextXY(x + 2, y + 16, pin2);
    if (pin3) GraphOutTextXY(x + 2, y + 26, pin3);
    GraphOutTextXY(right - 10, y + 6, "Q");
    GraphOutTextXY(right - 10, y + 16, "_");
    GraphOutTextXY(right - 10, y + 26, "Q");
}

}  // namespace

int HalfHeight(int n) { return 5 * n + 5; }

int AspectRadius(int h) {
    // Before any graphics mode reported its factors, draw as for square pixels.
    if (AspectX == 0) return h;
    const int32_t product = static_cast<int32_t>(h) * static_cast<int32_t>(AspectY);
    return static_cast<int>(std::trunc(static_cast<double>(product) / static_cast<double>(AspectX)));
}

void DrawAndSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    GraphMoveTo(x, y);
    GraphLineTo(x, y + 2 * h);
    GraphLineTo(x + b, y + 2 * h);
    GraphArc(x + b, y + h, 270, 90, r);
    GraphMoveTo(x + b, y);
    GraphLineTo(x, y);
    DrawOutputLead(x + b + r, y + h);
    DrawInputLeads(x, y, n, x);
}

void DrawNandSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    GraphMoveTo(x, y);
    GraphLineTo(x, y + 2 * h);
    GraphLineTo(x + b - 8, y + 2 * h);
    GraphArc(x + b - 8, y + h, 270, 90, r);
    GraphCircle(x + b - 4 + r, y + h, NegationRadius_px);
    GraphMoveTo(x + b - 8, y);
    GraphLineTo(x, y);
    DrawOutputLead(x + b + r, y + h);
    DrawInputLeads(x, y, n, x);
}

void DrawOrSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    DrawIndentedBack(x, y, n, h);
    GraphLineTo(x + b, y + 2 * h);
    GraphLineTo(x + b + r, y + h);
    GraphLineTo(x + b, y);
    GraphLineTo(x, y);
    DrawOutputLead(x + b + r, y + h);
    DrawInputLeads(x, y, n, x + OrBackDepth_px);
}

void DrawNorSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    DrawIndentedBack(x, y, n, h);
    GraphLineTo(x + b - 4, y + 2 * h);
    GraphLineTo(x + b + r - 8, y + h);
    GraphLineTo(x + b - 4, y);
    GraphLineTo(x, y);
    DrawOutputLead(x + b + r, y + h);
    GraphCircle(x + b + r - 4, y + h, NegationRadius_px);
    DrawInputLeads(x, y, n, x + OrBackDepth_px);
}

void DrawXorSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    DrawIndentedBack(x, y, n, h);
    DrawIndentedBack(x + OrBackDepth_px, y, n, h);
    GraphLineTo(x + b, y + 2 * h);
    GraphLineTo(x + b + r, y + h);
    GraphLineTo(x + b, y);
    GraphLineTo(x + OrBackDepth_px, y);
    DrawOutputLead(x + b + r, y + h);
    DrawInputLeads(x, y, n, x + OrBackDepth_px);
}

void DrawInverterSymbol(int x, int y, int n) {
    const int h = HalfHeight(n), r = AspectRadius(h), b = BodyLength_px;
    GraphMoveTo(x, y);
    GraphLineTo(x, y + 2 * h);
    GraphLineTo(x + b + r - 8, y + h);
    GraphLineTo(x, y);
    DrawOutputLead(x + b + r, y + h);
    GraphCircle(x + b + r - 4, y + h, NegationRadius_px);
    DrawInputLeads(x, y, 1, x);
}

void DrawDFlipFlopSymbol(int x, int y, int n) { DrawFlipFlop(x, y, n, "D", "Clk", nullptr); }
void DrawTFlipFlopSymbol(int x, int y, int n) { DrawFlipFlop(x, y, n, "T", "Clk", nullptr); }
void DrawSRFlipFlopSymbol(int x, int y, int n) { DrawFlipFlop(x, y, n, "S", "R", "Clk"); }
void DrawJKFlipFlopSymbol(int x, int y, int n) { DrawFlipFlop(x, y, n, "J", "K", "Clk"); }

void DrawDeviceSymbol(int i) {
    if (!IsDeviceNumber(i)) return;
    using SymbolOperation = void (*)(int, int, int);
    // By Kind code; index 0 unused (code 0 is no kind).
    static constexpr SymbolOperation ByKind[11] = {
        nullptr,          DrawAndSymbol,       DrawOrSymbol,        DrawNandSymbol,
        DrawNorSymbol,    DrawXorSymbol,       DrawInverterSymbol,  DrawDFlipFlopSymbol,
        DrawTFlipFlopSymbol, DrawSRFlipFlopSymbol, DrawJKFlipFlopSymbol,
    };
    const int kind = Devices[i].Kind;
    if (kind < KindAnd || kind > KindJKFlipFlop) return;
    ByKind[kind](Positions[i].X, Positions[i].Y, Devices[i].NumInputs);
}
