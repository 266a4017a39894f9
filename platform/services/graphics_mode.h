// SPDX-License-Identifier: MIT
// Whether graphics mode is on, and how line input is echoed while it is:
// the one state the console and the graphics library share, so that
// neither calls the other. GraphInit turns it on with its echo; a text
// mode the console selects, and GraphReset, turn it off.
#pragma once

struct GraphicsModeState {
    bool on = false;
    // Shows the line being typed (finished = true: Enter ended it); set
    // while on.
    void (*echo_typed_line)(const char* text, bool finished) = nullptr;
};

extern GraphicsModeState GraphicsMode;
