// SaveTextScreen and RestoreTextScreen over the first 3440 bytes of text
// video memory.
#include "shell/screen_save.h"

#include <cstring>

#include "platform/console.h"
#include "shell/console_routines.h"
#include "shell/shell_state.h"

// Keeps one copy of the text screen while a menu draws over it. A save must come before its
// restore, and a second save replaces the first, as both use the same ScreenSave and SavedCursor.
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
    // The saved position counts from the main window's corner, so that window must be current
    // before the cursor moves.
    SetMainWindow();
    ConsoleGotoXY(SavedCursor.Column, SavedCursor.Line);
}
