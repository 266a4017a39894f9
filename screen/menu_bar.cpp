// SPDX-License-Identifier: MIT
// The menu bar and the entry into graphics mode.
#include "screen/menu_bar.h"

#include "circuit/program_state.h"
#include "screen/screen_save.h"
#include "services/console.h"
#include "services/graphics.h"

// Writes the command names on the text screen and enters graphics mode, leaving the outcome in the
// shared program state.
const char MenuBarText[] = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";

void DrawMenuBar() {
    ConsoleSetWindow(1, 1, 80, 25);
    ConsoleWriteText(MenuBarText);
    SetMainWindow();
}

void EnterGraphicsMode() {
    // 0 requests detection; GraphInit gets this variable's address, so it is reset before each
    // call.
    GraphDriver = 0;
    GraphInit(&GraphDriver, &GraphModeNumber, "");
    GraphAspectRatio(&AspectX, &AspectY);
    GraphErrorCode = static_cast<int16_t>(GraphResult());
    if (GraphErrorCode != GraphOk) {
        ConsoleWriteText("Graphics error: ");
        ConsoleWriteText(GraphErrorMsg(GraphErrorCode));
        ConsoleWriteLineEnd();
    }
}
