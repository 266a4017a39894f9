// SPDX-License-Identifier: MIT
// The menu bar on line 1 of the text screen, and the entry into graphics
// mode that the title and the graphic view share.
#pragma once

// The menu bar text, written on the text screen and drawn by the graphic view.
extern const char MenuBarText[];

// Writes the menu bar on line 1 and makes the main text window current.
void DrawMenuBar();

// Initialises graphics with automatic detection and an empty driver path,
// reads the aspect factors into AspectX and AspectY, and writes "Graphics
// error: " and the library's message when it failed.
void EnterGraphicsMode();
