// SPDX-License-Identifier: MIT
// Inside the graphics library: the state its parts share (mode, position,
// colour, text style, the typed-line echo) and the pixel primitives the
// drawing and text parts build on. Only the graphics library's own files include this.
#pragma once

#include <cstdint>

#include "machine/machine.h"
#include "services/graphics.h"
#include "services/graphics_mode.h"

// Where the typed line of the console's line input is shown, and what lay
// under it, so that the next change can put those pixels back.
struct TypedLineEcho {
    bool shown;                   // pixels of an echo are on the screen
    int x_px;                     // left edge of the shown echo
    int y_px;                     // top edge of the shown echo
    int width_px;                 // width of the shown echo (clipped to the screen)
    int height_px;                // rows of the shown echo (clipped to the screen)
    uint8_t under[8 * FramebufferMaxWidth];  // saved pixels, row by row
};

// The one set of graphics state, reset by GraphReset.
struct GraphicsState {
    bool registered[RegistrationCount];    // indexed by GraphRegistration
    bool fail_next[RegistrationCount];     // test hook: next registration fails
    int result;                            // code for GraphResult
    int width_px;                          // size of the graphics mode
    int height_px;
    int colours;                           // 2, 4 or 16
    int colour;                            // drawing colour as set
    int cp_x;                              // current position
    int cp_y;
    int font;                              // DefaultFont, SmallFont or GothicFont
    int direction;
    int size;                              // 1..10
    bool row_has_text;                     // some text was drawn since GraphInit
    int row_y;                             // top of the text drawn last
    int row_right_px;                      // right end of the rightmost text on that row
    TypedLineEcho echo;
};

extern GraphicsState Graph;

// Ends the program with the library's error line when graphics mode is
// off. Called first by every drawing and style operation.
void GraphRequireActive();

// The framebuffer index that colour stores in the current mode: 0 for
// colour 0 and below, the highest colour for anything above it (so in a
// 2-colour mode every colour above 0 is the foreground).
uint8_t GraphColourIndex(int colour);

// Stores one pixel when (x, y) lies on the screen; nothing otherwise.
// Does not mark the display as changed: the operation that draws does.
inline void GraphPlot(long x, long y, uint8_t index) {
    if (x < 0 || y < 0 || x >= Graph.width_px || y >= Graph.height_px) return;
    Machine.framebuffer[y * Machine.fb_width_px + x] = index;
}

// The framebuffer index at (x, y); 0 off the screen.
inline uint8_t GraphPixelAt(long x, long y) {
    if (x < 0 || y < 0 || x >= Graph.width_px || y >= Graph.height_px) return 0;
    return Machine.framebuffer[y * Machine.fb_width_px + x];
}

// A line of single pixels from (x1, y1) to (x2, y2), both ends included
// (Bresenham), clipped to the screen. Does not mark the display as changed.
void GraphRasterLine(long x1, long y1, long x2, long y2, uint8_t index);

// Forgets the text row and the typed-line echo, as graphics mode starts.
void GraphForgetText();

// Shows the line being typed at the console's line input while graphics
// mode is on: in the 8 x 8 font, on the row of the last text written,
// right after the rightmost text drawn on that row (the end of the line
// when it does not fit). Each call first puts back the pixels the previous
// echo covered; finished = true only does that, so the picture is left as
// it was. The console's line input reaches it through GraphicsMode.
void GraphShowTypedLine(const char* text, bool finished);
