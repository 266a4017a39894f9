// SPDX-License-Identifier: MIT
// Full screen and back for the window, with or without a window manager.
#pragma once

#include <SDL.h>

// Makes the window cover its display, or gives it back the size and place
// it had before. Where a window manager answers for full screen (on X, one
// that holds the screen's manager selection; the compositor elsewhere),
// the window system's own full screen is asked for; on a bare X server,
// where nobody would answer, the window is moved and sized to the display
// by hand, and moved and sized back.
void WindowToggleFullScreen(SDL_Window* window);

// Whether the window is full screen, either way.
bool WindowInFullScreen(SDL_Window* window);

// Forgets a full screen made by hand, as its window closes.
void WindowForgetFullScreen();
