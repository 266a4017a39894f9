// SPDX-License-Identifier: MIT
// Entry of the circuit input values: one 0 or 1 key per circuit input in
// use, on the text screen or, while the graphic view holds the screen
// (ViewFlag 'S'), on the graphics screen in the view's text settings.
#include "simulation/input_values.h"

#include <cstdio>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "services/console.h"
#include "services/graphics.h"

namespace {

constexpr const char* InputPrompt = "Enter value (1/0) for input ";
// The graphic prompt's row and where the input number is drawn on it.
constexpr int PromptY_px = 10;
constexpr int NumberX_px = 232;
// Bottom row and right column of the two erase rectangles.
constexpr int EraseBottomY_px = 18;
constexpr int NumberEraseRightX_px = 248;

// Waits for the key 0 or 1 and returns it. Every other key, an extended
// key with its scan code included, is passed over without a message.
uint8_t ReadZeroOrOne() {
    for (;;) {
        while (!ConsoleKeyPressed()) {
        }
        const uint8_t key = ConsoleReadKey();
        if (key == 0) {
            ConsoleReadKey();
            continue;
        }
        if (key == '0' || key == '1') return key;
    }
}

void ShowTextPrompt(int k) {
    ConsoleWriteText(InputPrompt);
    ConsoleWriteNumber(k);
    ConsoleWriteLineEnd();
}

void ShowGraphicPrompt(int k) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", k);
    GraphOutTextXY(0, PromptY_px, InputPrompt);
    GraphOutTextXY(NumberX_px, PromptY_px, number);
}

// Clears the input number, column by column, in colour 0.
void EraseGraphicNumber() {
    for (int x = NumberX_px; x <= NumberEraseRightX_px; ++x)
        for (int y = PromptY_px; y <= EraseBottomY_px; ++y) GraphPutPixel(x, y, 0);
}

// Clears the prompt line, row by row, in colour 0.
void EraseGraphicPrompt() {
    for (int y = PromptY_px; y <= EraseBottomY_px; ++y)
        for (int x = 0; x <= NumberX_px; ++x) GraphPutPixel(x, y, 0);
}

}  // namespace

void EnterInputValues() {
    const bool graphic = ViewFlag == 'S';
    const int inputs = CircuitInputsInUse();
    for (int k = 1; k <= inputs; ++k) {
        if (graphic)
            ShowGraphicPrompt(k);
        else
            ShowTextPrompt(k);
        const uint8_t key = ReadZeroOrOne();
        if (graphic) EraseGraphicNumber();
        CircuitInputValues[k] = key == '1' ? 1 : 0;
    }
    if (graphic)
        EraseGraphicPrompt();
    else
        ConsoleWriteLineEnd();
}
