// SPDX-License-Identifier: MIT
// The program state the commands share besides the circuit tables: the
// command key, the screen saves, the menu choices and the graphics mode.
#pragma once

#include <cstdint>

// The command key being dispatched, upper case; a blank after ClearCircuit
// and a refused quit; 'q' after a confirmed quit.
extern char CommandKey;
// 'S' while the graphic view holds the screen, then 'N'.
extern char ViewFlag;
// The text mode chosen at start-up: 3, 7 or 259.
extern int16_t TextScreenMode;

// Bytes of text video memory that the screen save protocol copies:
// lines 1 to 21 and columns 1 to 40 of line 22.
constexpr int ScreenSaveBytes = 3440;
extern uint8_t ScreenSave[ScreenSaveBytes];

// The whole text page around the graphic view: 80 columns of up to 50
// rows, two bytes a cell; WholeScreenSaveBytes of it are in use.
constexpr int WholeScreenSaveMax = 80 * 50 * 2;
extern uint8_t WholeScreenSave[WholeScreenSaveMax];
extern int WholeScreenSaveBytes;

struct CursorPlace {
    int16_t Column;   // relative to the main text window
    int16_t Line;
};
extern CursorPlace SavedCursor;

// Keys chosen at the levels of a pop-up menu: MenuChoice[1] for the top
// level up to MenuChoice[5]; index 0 unused. Blanks when a menu starts.
extern char MenuChoice[6];

// Aspect factors of the graphics mode, read at each initialisation.
extern uint16_t AspectX;
extern uint16_t AspectY;

// Graphics driver code, mode and last error code of the start-up and the view.
extern int16_t GraphDriver;
extern int16_t GraphModeNumber;
extern int16_t GraphErrorCode;

// Sets the program state to its start-up values.
void ResetProgramState();
