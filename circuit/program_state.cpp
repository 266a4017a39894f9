// SPDX-License-Identifier: MIT
// The program state the commands share.
#include "circuit/program_state.h"

#include <cstring>

// Holds the state the commands share and returns it to start-up values in one call that leaves the
// circuit tables alone.
char CommandKey;
char ViewFlag;
int16_t TextScreenMode;
uint8_t ScreenSave[ScreenSaveBytes];
uint8_t WholeScreenSave[WholeScreenSaveMax];
int WholeScreenSaveBytes;
CursorPlace SavedCursor;
char MenuChoice[6];
uint16_t AspectX;
uint16_t AspectY;
int16_t GraphDriver;
int16_t GraphModeNumber;
int16_t GraphErrorCode;

void ResetProgramState() {
    CommandKey = ' ';
    ViewFlag = 'N';
    TextScreenMode = 0;
    std::memset(ScreenSave, 0, sizeof ScreenSave);
    std::memset(WholeScreenSave, 0, sizeof WholeScreenSave);
    WholeScreenSaveBytes = 0;
    SavedCursor = {1, 1};
    // A blank matches no menu letter, so a level never reached names no edit in the Alter menu.
    std::memset(MenuChoice, ' ', sizeof MenuChoice);
    AspectX = 10000;
    AspectY = 10000;
    GraphDriver = 0;
    GraphModeNumber = 0;
    GraphErrorCode = 0;
}
