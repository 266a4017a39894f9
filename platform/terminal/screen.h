// What the terminal shows of the machine: the text screen cell by cell
// (only the cells that changed), a notice when the terminal is too small
// for it, and graphics mode as a sixel image or braille cells. Used by the
// terminal front-end once ncurses has the terminal.
#pragma once

#include "platform/terminal/colours.h"

struct ScreenSetup {
    ColourDepth depth;
    bool sixel;            // draw graphics mode as sixel images
    int cell_width_px;     // of the terminal, for sixel; 0 when unknown
    int cell_height_px;
    int out_fd;            // where sixel images are written
};

// Starts presenting with these capabilities: nothing is shown yet.
void ScreenStart(const ScreenSetup& setup);

// Shows the machine's display now: the text screen's changed cells and the
// cursor, or the picture of graphics mode. A picture drawn less than its
// interval ago (33 ms braille, 100 ms sixel) is put off instead, so the
// terminal is not flooded while the program draws. Called by the present
// hook and after a resize (with everything shown anew).
void ScreenPresent();

// The terminal changed its size (ncurses has taken the new one): the next
// present draws everything anew. Called on KEY_RESIZE.
void ScreenResized(int cell_width_px, int cell_height_px);

// Milliseconds until a put-off picture is due; -1 when none waits. The
// input wait sleeps no longer than this, then presents.
int ScreenPendingWait_ms();

