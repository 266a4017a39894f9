// SPDX-License-Identifier: MIT
// Colours of the terminal front-end.
#include "terminal/colours.h"

#include "seeing/render.h"

namespace {

// Turns attribute bytes into colour numbers and RGB colours into terminal pens. PenFor picks the
// route by depth: Direct passes the RGB through, Palette256 searches the xterm entries, and the
// ANSI depths find the nearest PC colour first, then reorder its bits. No state is kept between
// calls.
int Red(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// Squared distance of two colours in RGB space.
int Distance(uint32_t a, uint32_t b) {
    const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
    return dr * dr + dg * dg + db * db;
}

// The colour of an xterm palette entry 16..255.
uint32_t Xterm256Rgb(int index) {
    static const int cube[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    // Index 196 gives i = 180, so cube levels 5, 0, 0 and the colour 0xFF0000.
    const int i = index - 16;
    return static_cast<uint32_t>(cube[i / 36] << 16 | cube[i / 6 % 6] << 8 | cube[i % 6]);
}

// Perceived brightness, 0..255, for choosing reverse video without colours.
int Luminance(uint32_t rgb) { return (Red(rgb) * 30 + Green(rgb) * 59 + Blue(rgb) * 11) / 100; }

}  // namespace

CellLook LookOfAttribute(uint8_t attribute, bool monochrome_mode) {
    CellLook look{attribute & 15, (attribute >> 4) & 7, false, (attribute & 0x80) != 0};
    if (!monochrome_mode) return look;
    // The bright and blink bits are masked out first, so 0x08 hides the character like 0x00 and
    // 0x78 reverses like 0x70.
    const int shape = attribute & 0x77;
    if (shape == 0x00) return {0, 0, false, look.blink};
    if (shape == 0x70) return {0, 7, false, look.blink};
    look.fg = (attribute & 8) ? 15 : 7;
    // Other backgrounds are dropped: 0x17 is drawn as 7 on 0.
    look.bg = 0;
    look.underline = (attribute & 7) == 1;
    return look;
}

int Xterm256Of(uint32_t rgb) {
    // The strict comparison below keeps the lower index on a tie.
    int best = 16;
    for (int index = 17; index < 256; ++index)
        if (Distance(rgb, Xterm256Rgb(index)) < Distance(rgb, Xterm256Rgb(best))) best = index;
    return best;
}

int NearestPcColour(uint32_t rgb) {
    int best = 0;
    for (int colour = 1; colour < 16; ++colour)
        if (Distance(rgb, PcPalette[colour]) < Distance(rgb, PcPalette[best])) best = colour;
    return best;
}

int AnsiOfPcColour(int pc_colour) {
    // Swaps bits 0 and 2 and keeps green and bright: PC 6 becomes ANSI 3, PC 12 becomes 9.
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2) | (pc_colour & 8);
}

TermPen PenFor(uint32_t fg_rgb, uint32_t bg_rgb, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Direct:
        return {static_cast<int>(fg_rgb & 0xFFFFFF), static_cast<int>(bg_rgb & 0xFFFFFF), false, false};
    case ColourDepth::Palette256:
        return {Xterm256Of(fg_rgb), Xterm256Of(bg_rgb), false, false};
    case ColourDepth::Ansi16:
        return {AnsiOfPcColour(NearestPcColour(fg_rgb)), AnsiOfPcColour(NearestPcColour(bg_rgb)), false, false};
    case ColourDepth::Ansi8: {
        const int fg = AnsiOfPcColour(NearestPcColour(fg_rgb));
        const int bg = AnsiOfPcColour(NearestPcColour(bg_rgb));
        return {fg & 7, bg & 7, fg >= 8, false};
    }
    case ColourDepth::Mono:
        break;
    }
    // Equal brightness does not reverse, and a reversed cell is never bold.
    const bool reverse = Luminance(bg_rgb) > Luminance(fg_rgb);
    // Bright colours (9..15; 8 is dark grey) are drawn bold.
    return {-1, -1, !reverse && NearestPcColour(fg_rgb) >= 9, reverse};
}
