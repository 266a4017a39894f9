// SPDX-License-Identifier: MIT
// Renders the machine's display into RGB pixels at its native resolution:
// the text screen with the font and colours of its mode, or the graphics
// framebuffer through the palette. Shared by the headless screenshot, the
// window front-end and the terminal's picture of graphics mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 16 PC colours as 0xRRGGBB.
extern const uint32_t PcPalette[16];

struct RenderedDisplay {
    int width_px;
    int height_px;
    std::vector<uint32_t> pixels;   // 0xRRGGBB, row by row from the top left
    // Set by the caller for pixels as a canvas takes them: each word's bytes
    // in memory red, green, blue and 255 (on a little-endian machine the
    // word 0xFFBBGGRR).
    bool canvas_order = false;
};

// Renders what the display shows now. blink_on selects the blink phase of
// the cursor (drawn in text mode when the console shows one).
void RenderDisplay(RenderedDisplay* out, bool blink_on);

// Renders again only the text cell under the cursor of an image that
// RenderDisplay made of the text screen, with the given blink phase, and
// gives the pixel rows it covers [first_row_px, end_row_px). False (and
// nothing drawn) when the display is not a text screen of that image's size
// or the cursor is off the screen.
bool RenderCursorCell(RenderedDisplay* image, bool blink_on, int* first_row_px, int* end_row_px);

// Encodes a rendered display as an 8-bit RGB PNG into *out. False for an
// empty image.
bool EncodePng(const RenderedDisplay& image, std::string* out);

// Writes a rendered display as an 8-bit RGB PNG by the outputs' writer
// (platform/output_file.h): what stood at path stays as it was when the
// write fails. False, with *reason when given, when it cannot be written.
bool WritePng(const char* path, const RenderedDisplay& image, std::string* reason = nullptr);
