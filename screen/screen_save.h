// SPDX-License-Identifier: MIT
// The screen save protocol of the commands that draw over the text screen.
#pragma once

// Stores the cursor (relative to the main window) in SavedCursor and the
// first 3440 bytes of text video memory in ScreenSave. Called on entry by
// the File menu, the Alter menu and the graphic view.
void SaveTextScreen();

// Colours 7 on 0, ScreenSave back into video memory, the main text window
// current, the cursor at SavedCursor.
void RestoreTextScreen();

// Stores the cursor in SavedCursor and the whole text page of the current
// mode (25, 43 or 50 rows) in WholeScreenSave, so that a change of mode,
// which clears the text memory, loses none of it.
void SaveWholeTextScreen();

// Colours 7 on 0, the whole saved page back into video memory (as far as
// the current mode holds it), the main text window current, the cursor at
// SavedCursor.
void RestoreWholeTextScreen();

// Makes the main text window current: lines 2 to 25, or 2 to 43 in mode 259.
void SetMainWindow();
