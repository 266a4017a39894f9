// SPDX-License-Identifier: MIT
// SaveTextScreen and RestoreTextScreen over the first 3440 bytes of text
// video memory, for the pop-up menus; SaveWholeTextScreen and
// RestoreWholeTextScreen over the whole page, for the graphic view.
#include "screen/screen_save.h"

#include <cstring>

#include "circuit/program_state.h"
#include "screen/menu_routines.h"
#include "services/console.h"

void SetMainWindow() {
    if (TextScreenMode == 259)
        ConsoleSetWindow(1, 2, 80, 43);
    else
        ConsoleSetWindow(1, 2, 80, 25);
}

void SaveTextScreen() {
    SavedCursor.Column = static_cast<int16_t>(ConsoleCursorX());
    SavedCursor.Line = static_cast<int16_t>(ConsoleCursorY());
    std::memcpy(ScreenSave, ConsoleTextMemory(), ScreenSaveBytes);
}

void RestoreTextScreen() {
    SetColours(7, 0);
    std::memcpy(ConsoleTextMemory(), ScreenSave, ScreenSaveBytes);
    SetMainWindow();
    ConsoleGotoXY(SavedCursor.Column, SavedCursor.Line);
}

namespace {

// Bytes of the whole text page of the current mode: 80 columns, two bytes a cell.
int WholePageBytes() {
    const int bytes = ConsoleScreenRows() * 80 * 2;
    return bytes < WholeScreenSaveMax ? bytes : WholeScreenSaveMax;
}

}  // namespace

void SaveWholeTextScreen() {
    SavedCursor.Column = static_cast<int16_t>(ConsoleCursorX());
    SavedCursor.Line = static_cast<int16_t>(ConsoleCursorY());
    WholeScreenSaveBytes = WholePageBytes();
    std::memcpy(WholeScreenSave, ConsoleTextMemory(), static_cast<size_t>(WholeScreenSaveBytes));
}

void RestoreWholeTextScreen() {
    SetColours(7, 0);
    const int bytes = WholeScreenSaveBytes < WholePageBytes() ? WholeScreenSaveBytes : WholePageBytes();
    std::memcpy(ConsoleTextMemory(), WholeScreenSave, static_cast<size_t>(bytes));
    SetMainWindow();
    ConsoleGotoXY(SavedCursor.Column, SavedCursor.Line);
}
