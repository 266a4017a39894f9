// SPDX-License-Identifier: MIT
// The lines of a grid (as the placement grid of graphics mode draws them)
// that the braille picture keeps where its dots cannot keep them all apart.
// Pure functions over an image; no terminal is touched.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal/picture.h"

// Finds the grids of the image (long parallel lines of one colour, evenly
// spaced, running at least half across it) whose lines would fall fewer
// than MinimumGridSpacing_dots dots apart on a picture of dots_x x dots_y
// dots, and leaves out every line of such a grid but its labelled ones (a
// number of found text at its end: below a vertical line on its right, left
// of a horizontal one), and where those are still too close, all but every
// second, third, ... of them, with the labels of the lines left out. The
// pixels left out are set in *left_out (width x height, one a pixel), the
// labels left out taken off *glyphs. Pixels of a line left out near other
// ink (a device drawn over the grid) are kept, so no outline loses a side.
void LeaveOutDenseGridLines(const IndexedImage& image, int dots_x, int dots_y, std::vector<FoundGlyph>* glyphs,
                            std::vector<uint8_t>* left_out);

// Lines closer than this many dots blur into a texture.
constexpr int MinimumGridSpacing_dots = 4;
