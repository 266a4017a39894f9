// SPDX-License-Identifier: MIT
// The framebuffer for drawing tests: the machine readied in graphics mode
// as the graphic view has it, and the picture read, cleared and compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Resets the machine with the adapter (no keys waiting), registers every
// driver and font, enters the adapter's graphics mode, reads its aspect
// factors into AspectX and AspectY as the view does, and empties the
// circuit. A test fails here when the graphics mode cannot be entered.
void StartViewGraphics(const std::string& adapter = "vga");

// The framebuffer of the current graphics mode, row by row.
std::vector<uint8_t> Picture();

// Sets every pixel of the framebuffer to colour 0.
void ClearPicture();

// The colour of pixel (x, y) of the current graphics mode.
uint8_t PixelAt(int x, int y);

// Where two pictures of the current mode differ, as the count and "(x,y)"
// of the first few pixels; "" when they are the same.
std::string Differences(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual);
