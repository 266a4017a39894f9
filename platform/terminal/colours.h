// SPDX-License-Identifier: MIT
// Colours of the terminal front-end: what a PC text attribute looks like,
// and how a PC colour (as 0xRRGGBB) is told to a terminal of a given colour
// depth. Pure functions: no terminal is touched.
#pragma once

#include <cstdint>

// How many colours the terminal can show, from its terminfo entry.
enum class ColourDepth {
    Mono,         // no colours: bold, reverse and underline stand in
    Ansi8,        // the 8 ANSI colours; a bright foreground is drawn bold
    Ansi16,       // the 16 ANSI colours
    Palette256,   // the xterm 256-colour palette (its colour cube and grey ramp)
    Direct,       // true colour: a colour number is 0xRRGGBB itself
};

// The look of one text cell: PC colours 0..15 and the extras of the
// attribute byte.
struct CellLook {
    int fg;
    int bg;
    bool underline;   // mode 7 only: foreground 1 underlines
    bool blink;       // attribute bit 7
};

// Decodes a text attribute byte. Colour modes: foreground bits 0-3,
// background bits 4-6, blink bit 7. The monochrome mode 7: 0x00 hides the
// character, 0x70 is reverse, bit 3 is bright, foreground 1 underlines.
// Called for every cell the text screen draws.
CellLook LookOfAttribute(uint8_t attribute, bool monochrome_mode);

// What the terminal is told for one cell: colour numbers for a colour pair
// (-1 when the depth has none) and the attributes that stand in for colours
// the terminal lacks.
struct TermPen {
    int fg;
    int bg;
    bool bold;
    bool reverse;
};

// The pen that shows foreground fg_rgb on background bg_rgb at a depth.
// 256 colours use the colour cube and grey ramp (16..255), never the first
// 16 entries, whose look each terminal's theme changes.
TermPen PenFor(uint32_t fg_rgb, uint32_t bg_rgb, ColourDepth depth);

// The entry 16..255 of the xterm 256-colour palette nearest to a colour.
int Xterm256Of(uint32_t rgb);
// The PC colour 0..15 nearest to a colour.
int NearestPcColour(uint32_t rgb);
// The ANSI colour number 0..15 of a PC colour 0..15: the PC counts blue,
// green, red from bit 0; ANSI red, green, blue.
int AnsiOfPcColour(int pc_colour);
