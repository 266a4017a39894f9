// SPDX-License-Identifier: MIT
// The terminal's picture of graphics mode without sixel: the framebuffer
// scaled to the window in Unicode braille cells (2 x 4 dots each), with the
// text the program wrote in the 8 x 8 font shown as real characters.
// Pure functions over an image; no terminal is touched.
#pragma once

#include <cstdint>
#include <vector>

// A palette-indexed image: index 0 is the background, every other index ink.
struct IndexedImage {
    int width_px;
    int height_px;
    const uint8_t* pixels;   // row by row from the top left
};

// Text of the 8 x 8 font found in an image.
struct FoundGlyph {
    int x_px;          // top-left corner of its 8 x 8 cell
    int y_px;
    uint8_t cp437;
    uint8_t colour;    // the palette index of all its pixels
};

// Finds every place where an 8 x 8 cell of the image is exactly a glyph of
// Font8x8 in one colour (its ink and its blank pixels alike), for the
// printable ASCII glyphs that are more than a straight stroke (a "-" or "_"
// could be any piece of a line, so those stay dots). Found in reading
// order; found glyphs never overlap.
void FindTextGlyphs(const IndexedImage& image, std::vector<FoundGlyph>* found);

// One terminal cell of the picture.
struct PictureCell {
    char32_t ch;       // a braille pattern U+2801..U+28FF, a character, or ' '
    uint8_t colour;    // palette index of its ink; 0 for an empty cell
    bool underline;    // a found character with other ink (a lead) in its cell

    bool operator==(const PictureCell&) const = default;
};

// Scales the image to cols x rows cells, each 2 x 4 dots, filling the whole
// area (each axis on its own). A dot is set when any pixel of its source
// block is ink ("max" pooling), so one-pixel lines survive any reduction;
// when enlarging, each dot takes its nearest pixel. Where the picture is
// smaller than the image, a dot whose eight neighbours are all set is
// cleared, so shapes keep their outlines rather than becoming blots; and
// of a grid whose lines would fall closer than four dots apart only the
// labelled lines are drawn (LeaveOutDenseGridLines). A cell's colour is the
// most frequent ink in it. The glyphs of `glyphs` are shown as text, line
// by line (glyphs on one pixel row, at most four blanks apart, but for two
// numbers more than a blank apart): a line takes one cell for each
// character and each blank between them, in the row under its middle,
// from the cell under its first character (further left where it would
// pass the right edge; every run of blanks cut to the same length where it
// is wider than the picture), whatever the cells' size, so no word is torn
// apart nor squeezed into dots. Those cells, and a cell on either side of a
// line of two characters or more where the picture has one, show no dots;
// a character cell where other ink (a lead, a grid) passes is underlined.
// A line whose cells an earlier line took stays dots. Writes cols x rows
// cells, row by row.
void BrailleCells(const IndexedImage& image, const std::vector<FoundGlyph>& glyphs, int cols, int rows,
                  std::vector<PictureCell>* out);
