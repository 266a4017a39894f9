// SPDX-License-Identifier: MIT
// The fonts held in the program. Their data is generated at build time from
// Debian's console fonts (Lat15-VGA8, -VGA14, -VGA16) and Hershey fonts
// (gothiceng for Gothic, futural for Small); nothing is read at run time.
#pragma once

#include <cstdint>

// Bitmap glyphs in CP437 order, one byte per row, bit 7 the leftmost pixel.
// Codes the console fonts lack are made at build time where that is plain:
// shades, half blocks and pointers from their definition, a few from a
// relative glyph, others from the glyph of another height; the rest (card
// suits, most Greek letters, a few symbols) are blank.
extern const uint8_t Font8x8[256][8];
extern const uint8_t Font8x14[256][14];
extern const uint8_t Font8x16[256][16];

// Returns the row bytes of a glyph of the given cell height (8, 14 or 16).
const uint8_t* FontGlyph(int cell_height_px, uint8_t cp437);

// A stroked glyph: pen moves relative to the glyph's centre line, in the
// Hershey coordinates (y downwards, cap height about 21 units).
struct StrokeGlyph {
    int8_t left;            // left edge relative to the origin
    int8_t right;           // right edge relative to the origin
    uint16_t first_point;   // index into the font's points
    uint16_t point_count;
};
// A point of a stroke: pen_up starts a new stroke at (x, y).
struct StrokePoint {
    int8_t x;
    int8_t y;
    bool pen_up;
};
struct StrokeFont {
    const StrokeGlyph* glyphs;   // printable ASCII 32..126, 95 glyphs
    const StrokePoint* points;
};
extern const StrokeFont GothicStrokes;
extern const StrokeFont SmallStrokes;
