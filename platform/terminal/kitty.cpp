// SPDX-License-Identifier: MIT
// Kitty graphics protocol images of the framebuffer.
#include "terminal/kitty.h"

#include <zlib.h>

#include <algorithm>

namespace {

constexpr size_t ChunkBytes = 4096;   // the protocol's largest chunk of base64

}  // namespace

std::string Base64Of(const uint8_t* bytes, size_t count) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((count + 2) / 3 * 4);
    for (size_t at = 0; at < count; at += 3) {
        const uint32_t a = bytes[at];
        const uint32_t b = at + 1 < count ? bytes[at + 1] : 0;
        const uint32_t c = at + 2 < count ? bytes[at + 2] : 0;
        const uint32_t triple = a << 16 | b << 8 | c;
        out += digits[triple >> 18 & 63];
        out += digits[triple >> 12 & 63];
        out += at + 1 < count ? digits[triple >> 6 & 63] : '=';
        out += at + 2 < count ? digits[triple & 63] : '=';
    }
    return out;
}

std::string KittyImage(const std::vector<uint32_t>& pixels, int width_px, int height_px, int cols, int rows) {
    if (width_px <= 0 || height_px <= 0 || pixels.size() < static_cast<size_t>(width_px) * height_px) return "";
    std::vector<uint8_t> rgb(static_cast<size_t>(width_px) * height_px * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 6) != Z_OK) return "";
    const std::string data = Base64Of(packed.data(), packed_size);
    std::string out;
    for (size_t at = 0; at < data.size() || at == 0; at += ChunkBytes) {
        const bool more = at + ChunkBytes < data.size();
        out += "\033_G";
        if (at == 0)
            out += "a=T,i=1,p=1,q=2,C=1,f=24,o=z,s=" + std::to_string(width_px) + ",v=" + std::to_string(height_px) +
                   ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",";
        out += more ? "m=1;" : "m=0;";
        out += data.substr(at, std::min(ChunkBytes, data.size() - at));
        out += "\033\\";
    }
    return out;
}

std::string KittyDeleteImages() { return "\033_Ga=d,d=A,q=2\033\\"; }
