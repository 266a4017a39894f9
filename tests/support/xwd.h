// SPDX-License-Identifier: MIT
// Pictures read back from an X display with xwd, for the tests that run
// Korvane in real windows and terminals under Xvfb.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A window's picture as xwd wrote it, 0xRRGGBB.
struct XShot {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// Reads an xwd file of a 24-bit TrueColor window, 32 bits a pixel; false
// when the data is not one.
bool ParseXwd(const std::string& data, XShot* shot);
