// SPDX-License-Identifier: MIT
// The Show command: the circuit as a schematic in graphics mode. Unplaced
// devices are first given positions on a coordinate grid; then the symbols,
// value marks and wires are drawn, and the keys E, C and I update the marks
// until any other key ends the view and goes on to the command loop.
#include "view/graphic_view.h"

#include <cmath>
#include <cstdio>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "screen/menu_bar.h"
#include "screen/screen_save.h"
#include "services/console.h"
#include "services/graphics.h"
#include "simulation/engine.h"
#include "simulation/input_values.h"
#include "view/gate_symbols.h"
#include "view/wires_and_marks.h"

namespace {

constexpr int GridColour = 7;
constexpr int PromptLetterX_px = 56;   // the X of " Enter X coordinate: ", its eighth character

// a / b in floating point, truncated toward zero: the grid's loop bounds.
int TruncatedQuotient(double a, double b) { return static_cast<int>(std::trunc(a / b)); }

void WriteNumberAt(int x, int y, int value) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", value);
    GraphOutTextXY(x, y, digits);
}

// The coordinate grid: vertical lines every 10 pixels from x = 30, the
// scale of ticks and numbers every 30 pixels along the bottom, and the
// horizontal lines every 10 pixels from y = 20 numbered at the left.
void DrawPlacementGrid() {
    const int g = GraphMaxX();
    const int m = GraphMaxY() - 10;
    for (int a = 3; a <= TruncatedQuotient(g, 10); ++a) GraphLine(10 * a, 10, 10 * a, m - 10);
    for (int a = 1; a <= static_cast<int>(std::trunc(g / 30.0 - 1)); ++a) {
        GraphLine(30 * a, m - 10, 30 * a, m - 6);
        WriteNumberAt(30 * a + 1, m - 7, 30 * a);
    }
    for (int b = 2; b <= TruncatedQuotient(m, 10); ++b) {
        GraphLine(25, 10 * b, g, 10 * b);
        WriteNumberAt(0, 10 * b - 3, 10 * b);
    }
}

// Clears the prompt's letter (x 56 to 64, y 0 to 8), column by column.
void ErasePromptLetter() {
    for (int x = PromptLetterX_px; x <= PromptLetterX_px + 8; ++x)
        for (int y = 0; y <= 8; ++y) GraphPutPixel(x, y, 0);
}

// Asks X, then Y, for device i at the top of the screen.
void AskPosition(int i) {
    GraphOutTextXY(0, 0, " Enter X coordinate: ");
    Positions[i].X = ConsoleReadNumber();
    ErasePromptLetter();
    GraphOutTextXY(PromptLetterX_px, 0, "Y");
    Positions[i].Y = ConsoleReadNumber();
    ErasePromptLetter();
}

bool AnyDeviceUnplaced() {
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i)
        if (Positions[i].X == 0) return true;
    return false;
}

// The final drawing on a cleared screen in the default colour: menu bar,
// symbols, marks, wires.
void DrawSchematic() {
    GraphInit(&GraphDriver, &GraphModeNumber, "");
    GraphOutText(MenuBarText);
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) DrawDeviceSymbol(i);
    DrawValueMarks();
    DrawWires();
}

// Reads keys until one is not E, C or I; each of those updates the marks.
// The ending key stays in CommandKey, upper-cased.
void RunViewKeys() {
    for (;;) {
        while (!ConsoleKeyPressed()) {
        }
        CommandKey = static_cast<char>(ConsoleUpCase(ConsoleReadKey()));
        if (CommandKey == 'E') {
            EvaluateCircuit();
        } else if (CommandKey == 'C') {
            ClockCycle();
        } else if (CommandKey == 'I') {
            EnterInputValues();
            ApplyCircuitInputs();
        } else {
            return;
        }
        DrawValueMarks();
    }
}

}  // namespace

void PlaceDevices() {
    DrawPlacementGrid();
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        if (Positions[i].X == 0) AskPosition(i);
        if (Devices[i].Kind >= KindAnd && Devices[i].Kind <= KindInverter) DrawDeviceSymbol(i);
    }
}

void ShowCircuit() {
    SaveWholeTextScreen();
    ViewFlag = 'S';
    EnterGraphicsMode();
    GraphSetTextStyle(DefaultFont, HorizontalDirection, 1);
    GraphSetColour(GridColour);
    if (AnyDeviceUnplaced()) PlaceDevices();
    DrawSchematic();
    RunViewKeys();
}
