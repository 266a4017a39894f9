// SPDX-License-Identifier: MIT
// Reading xwd files.
#include "tests/support/xwd.h"

namespace {

// Bytes pass through uint8_t so that values from 0x80 up are not sign-extended. The caller ensures
// that at + 3 is inside data.
uint32_t BigEndian32(const std::string& data, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(data[at])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 8 | static_cast<uint8_t>(data[at + 3]);
}

}  // namespace

bool ParseXwd(const std::string& data, XShot* shot) {
    // Covers the header fields read below, the last of which ends at byte 80.
    if (data.size() < 100) return false;
    const uint32_t header_size = BigEndian32(data, 0), width = BigEndian32(data, 16), height = BigEndian32(data, 20);
    const uint32_t byte_order = BigEndian32(data, 28), bits_per_pixel = BigEndian32(data, 44);
    const uint32_t bytes_per_line = BigEndian32(data, 48), colours = BigEndian32(data, 76);
    // Pixels follow the header and 12 bytes per colour entry: 100 + 256 * 12 = 3172.
    const size_t start = header_size + static_cast<size_t>(colours) * 12;
    if (bits_per_pixel != 32 || data.size() < start + static_cast<size_t>(bytes_per_line) * height) return false;
    shot->w = static_cast<int>(width);
    shot->h = static_cast<int>(height);
    shot->pixels.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Rows advance by bytes_per_line, which may include padding after the pixels.
            const size_t at = start + static_cast<size_t>(y) * bytes_per_line + 4 * x;
            const uint32_t big = BigEndian32(data, at);
            // With byte order 0, bytes 33 22 11 00 read as 0x33221100 and swap to 0x00112233.
            const uint32_t value = byte_order == 0 ? __builtin_bswap32(big) : big;
            shot->pixels[static_cast<size_t>(y) * width + x] = value & 0xFFFFFF;
        }
    return true;
}
