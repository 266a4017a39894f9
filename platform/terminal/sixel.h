// SPDX-License-Identifier: MIT
// The terminal's picture of graphics mode where the terminal has sixel
// graphics: the framebuffer scaled to the window and encoded as a sixel
// image. Pure functions; no terminal is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/picture.h"

// The largest width x height of the 4:3 shape of the emulated screen that
// fits in avail_w_px x avail_h_px (0 x 0 when nothing fits).
void FitFourByThree(int avail_w_px, int avail_h_px, int* width_px, int* height_px);

// Scales an indexed image to width_px x height_px. Each target pixel takes
// the most frequent ink of its source block, or 0 when the block has none,
// so one-pixel lines survive a reduction; enlarged, each takes its nearest
// pixel. Indices are those of the framebuffer, below 16 (higher ones count
// as 15). Writes width_px x height_px indices, row by row.
void ScaleIndexedImage(const IndexedImage& image, int width_px, int height_px, std::vector<uint8_t>* out);

// Gives the colours the pixels use colour registers 0 .. registers - 1 of
// their own, in order of first use, and writes each register's 0xRRGGBB
// into *colours. Where the pixels use more colours than the terminal has
// registers, a colour past the last takes the register of the nearest
// colour (in RGB) already given one. registers <= 0 means as many as there
// are colours. Rewrites the pixels to their registers.
void FitToRegisters(std::vector<uint8_t>* pixels, const uint32_t* palette, int palette_size, int registers,
                    std::vector<uint32_t>* colours);

// Encodes width_px x height_px palette indices (each below palette_size,
// at most 256) as a sixel image: DCS q, square pixels, the palette entries
// used (0xRRGGBB), bands of six rows with run-length coding, ST. Every
// pixel is painted, background included.
std::string SixelImage(const std::vector<uint8_t>& pixels, int width_px, int height_px, const uint32_t* palette,
                       int palette_size);
