// SPDX-License-Identifier: MIT
// The terminal's picture of graphics mode where the terminal speaks the
// kitty graphics protocol: the framebuffer sent at its own resolution as
// one image, compressed, that the terminal scales into a given area of
// cells. Pure functions; no terminal is touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The escape sequences that show width_px x height_px pixels (0xRRGGBB,
// row by row) as image 1, placement 1, over cols x rows cells from the
// cursor, replacing what image 1 showed before: 24-bit RGB, compressed
// with zlib, in base64 chunks of at most 4096 bytes. The cursor stays
// where it is and the terminal sends no answer. "" when the pixels cannot
// be compressed.
std::string KittyImage(const std::vector<uint32_t>& pixels, int width_px, int height_px, int cols, int rows);

// The sequence that takes every image Korvane showed off the screen.
// Called when the display leaves graphics mode and when the terminal is
// given back.
std::string KittyDeleteImages();

// Base64 of bytes, with padding. Used for the image chunks.
std::string Base64Of(const uint8_t* bytes, size_t count);
