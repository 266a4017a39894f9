// SPDX-License-Identifier: MIT
// What the terminal shows of the machine: the text screen cell by cell
// (only the cells that changed), centred, or the window of it around the
// cursor in a terminal with fewer lines; a notice when the terminal is too
// small; and graphics mode in the largest 4:3 area of the terminal as a
// kitty graphics image, a sixel image or braille cells.
#pragma once

#include "terminal/colours.h"
#include "terminal/probe.h"

struct ScreenSetup {
    ColourDepth depth;
    PictureKind picture;   // how graphics mode is drawn
    int cell_width_px;     // of the terminal; 0 when unknown (cells taken as 1:2)
    int cell_height_px;
    int out_fd;            // where sixel images are written
    int sixel_max_width_px = 0;    // the terminal's largest sixel picture; 0 when it did not say
    int sixel_max_height_px = 0;
    int sixel_registers = 0;       // its colour registers; 0 when it did not say
};

// Starts presenting with these capabilities: nothing is shown yet.
void ScreenStart(const ScreenSetup& setup);

// Shows the machine's display now: the text screen's changed cells and the
// cursor, or the picture of graphics mode. A picture drawn less than its
// interval ago (33 ms braille, 100 ms sixel and kitty) is put off instead, so
// the terminal is not flooded while the program draws.
void ScreenPresent();

// The terminal changed its size (ncurses has taken the new one): the next
// present draws everything anew. Called on KEY_RESIZE.
void ScreenResized(int cell_width_px, int cell_height_px);

// Milliseconds until a put-off picture is due; -1 when none waits. The
// input wait sleeps no longer than this, then presents.
int ScreenPendingWait_ms();

// Takes any image off the terminal before it is given back. Expects
// ncurses to have the terminal still.
void ScreenStop();

