// SPDX-License-Identifier: MIT
// The wires between devices and the 1 and 0 marks of every pin, at the pin
// positions of the gate symbols. Pins beyond the tables (a NumInputs above
// 8, a source device above 100) are skipped: they have no value to show
// and no source to draw from.
#include "view/wires_and_marks.h"

#include <cmath>

#include "circuit/circuit.h"
#include "services/graphics.h"
#include "view/gate_symbols.h"

namespace {

constexpr int StubStep_px = 4;        // input j leaves to the left by 4j before it turns

// Sets every pixel of x1..x2 by y1..y2 (inclusive) to colour 0, column by
// column.
void EraseRectangle(int x1, int y1, int x2, int y2) {
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) GraphPutPixel(x, y, 0);
}

// Erases the 8-pixel-wide, 7-high rectangle of an output mark at (x, y)
// and writes nothing yet.
void EraseOutputMark(int x, int y) { EraseRectangle(x, y, x + 7, y + 6); }

void WriteMark(int x, int y, uint8_t value) { GraphOutTextXY(x, y, value == 1 ? "1" : "0"); }

// The marks of device i's input pins that exist in the tables.
void DrawInputMarks(int i, int x, int y) {
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j) {
        const int mark_y = y + PinSpacing_px * j - 8;
        EraseRectangle(x - 9, mark_y, x - 1, mark_y + 6);
        WriteMark(x - 9, mark_y, InputValues[i][j]);
    }
}

// The mark of a gate's single output, above its lead.
void DrawGateOutputMark(int i, int x, int y) {
    const int h = HalfHeight(Devices[i].NumInputs);
    const int mark_x = x + BodyLength_px + AspectRadius(h) + 2;
    EraseOutputMark(mark_x, y + h - 8);
    WriteMark(mark_x, y + h - 8, OutputValues[i][1]);
}

// The Q and Q-bar marks of a flip-flop: both erased, then both written.
void DrawFlipFlopOutputMarks(int i, int x, int y) {
    const int mark_x = x + BodyLength_px + AspectRadius(FlipFlopHalfHeight_px) + 2;
    EraseOutputMark(mark_x, y + 2);
    EraseOutputMark(mark_x, y + 22);
    WriteMark(mark_x, y + 2, OutputValues[i][1]);
    WriteMark(mark_x, y + 22, OutputValues[i][2]);
}

struct Point {
    int x;
    int y;
};

// Where a wire from output pin p of device s ends: the end of a gate's
// output lead; for a flip-flop the Q (p = 1) or Q-bar (p = 2) lead, with x
// from the flip-flop's own number of inputs.
Point SourcePoint(int s, int p) {
    const int hs = HalfHeight(Devices[s].NumInputs);
    Point point{Positions[s].X + BodyLength_px + AspectRadius(hs) + LeadLength_px, Positions[s].Y + hs};
    if (Devices[s].Kind > KindInverter) {
        if (p == 1) point.y = Positions[s].Y + 10;
        if (p == 2) point.y = Positions[s].Y + 30;
    }
    return point;
}

// The source is not to the right of the input: left by the stub, across
// to the middle, up or down to the source's height, and across to it.
void DrawForwardRoute(Point in, Point src, int j) {
    const int stub_x = in.x - StubStep_px * j;
    const int mid = static_cast<int>(std::trunc(src.x + (stub_x - src.x) / 2.0));
    GraphLine(in.x, in.y, stub_x, in.y);
    GraphLine(stub_x, in.y, mid, in.y);
    GraphLine(mid, in.y, mid, src.y);
    GraphLine(mid, src.y, src.x, src.y);
}

// The source lies to the right (or is the device itself): left by the
// stub, up above the input device, across to 4p right of the source point,
// down to it and back left onto the source's lead.
void DrawBackRoute(Point in, Point src, int j, int n, int p) {
    const int stub_x = in.x - StubStep_px * j;
    const int top = in.y - PinSpacing_px * n - StubStep_px * j;
    const int descent_x = src.x + StubStep_px * p;
    GraphLine(in.x, in.y, stub_x, in.y);
    GraphLine(stub_x, in.y, stub_x, top);
    GraphLine(stub_x, top, descent_x, top);
    GraphLine(descent_x, top, descent_x, src.y);
    GraphLine(descent_x, src.y, src.x, src.y);
}

// The wire into input j of device i, when a device drives it.
void DrawWireInto(int i, int j) {
    const int s = Sources[i][j].SourceDevice;
    if (!IsDeviceNumber(s)) return;   // a circuit input or the clock (0), or beyond the tables
    const int p = Sources[i][j].SourcePin;
    const Point in{Positions[i].X - 8, Positions[i].Y + PinSpacing_px * j};
    const Point src = SourcePoint(s, p);
    if (in.x >= src.x)
        DrawForwardRoute(in, src, j);
    else
        DrawBackRoute(in, src, j, Devices[i].NumInputs, p);
}

}  // namespace

void DrawValueMarks() {
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        const int x = Positions[i].X, y = Positions[i].Y;
        DrawInputMarks(i, x, y);
        const int kind = Devices[i].Kind;
        if (kind < KindDFlipFlop)
            DrawGateOutputMark(i, x, y);
        else if (kind <= KindJKFlipFlop)
            DrawFlipFlopOutputMarks(i, x, y);
    }
}

void DrawWires() {
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        const int pins = InputPinsOf(i);
        for (int j = 1; j <= pins; ++j) DrawWireInto(i, j);
    }
}
