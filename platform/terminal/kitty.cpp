// SPDX-License-Identifier: MIT
// Kitty graphics protocol images of the framebuffer.
#include "terminal/kitty.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>

namespace {

// Strips pixels to RGB bytes, packs them with zlib where it can, encodes them in base64 and cuts
// the text into escape sequences. Whether packing worked travels with the bytes, because the
// terminal must be told to inflate them. The chunk size is a multiple of 4, so no chunk splits a
// base64 group.
constexpr size_t ChunkBytes = 4096;   // the protocol's largest chunk of base64

// zlib, opened when the first picture is packed rather than mapped into
// every start (as ncursesw is, in curses_library.cpp): its two functions,
// both null without the library.
struct Zlib {
    decltype(&compressBound) bound = nullptr;
    decltype(&compress2) compress = nullptr;
};
const Zlib& ZlibLibrary() {
    // Built at the first call. The handle is never closed, so the pointers stay valid; a failed
    // open is remembered too and not retried.
    static const Zlib zlib = [] {
        Zlib found;
        if (void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) {
            found.bound = reinterpret_cast<decltype(&compressBound)>(dlsym(library, "compressBound"));
            found.compress = reinterpret_cast<decltype(&compress2)>(dlsym(library, "compress2"));
        }
        // Both or neither: Packed tests compress alone before it calls bound.
        if (!found.bound || !found.compress) found = Zlib{};
        return found;
    }();
    return zlib;
}

// The picture's bytes packed with zlib, or as they are where zlib cannot
// be opened (*packed false): the protocol takes both.
std::vector<uint8_t> Packed(const std::vector<uint8_t>& bytes, bool* packed) {
    const Zlib& zlib = ZlibLibrary();
    *packed = false;
    if (zlib.compress) {
        // Holds the buffer's capacity going in and the packed length coming out, hence the resize.
        uLongf packed_size = zlib.bound(static_cast<uLong>(bytes.size()));
        std::vector<uint8_t> out(packed_size);
        if (zlib.compress(out.data(), &packed_size, bytes.data(), static_cast<uLong>(bytes.size()), 6) == Z_OK) {
            out.resize(packed_size);
            *packed = true;
            return out;
        }
    }
    return bytes;
}

}  // namespace

std::string Base64Of(const uint8_t* bytes, size_t count) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((count + 2) / 3 * 4);
    for (size_t at = 0; at < count; at += 3) {
        // Bytes past the end count as zero and their digits become '=': the single byte 0x4D gives
        // "TQ==".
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
    // With fewer pixels than the size claims, the loop below would read past the end; extra ones
    // are ignored.
    if (width_px <= 0 || height_px <= 0 || pixels.size() < static_cast<size_t>(width_px) * height_px) return "";
    std::vector<uint8_t> rgb(static_cast<size_t>(width_px) * height_px * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    bool packed = false;
    const std::vector<uint8_t> bytes = Packed(rgb, &packed);
    const std::string data = Base64Of(bytes.data(), bytes.size());
    std::string out;
    for (size_t at = 0; at < data.size() || at == 0; at += ChunkBytes) {
        // 10000 characters go out as 4096, 4096 and 1808 with m=1, 1 and 0; exactly 4096 make one
        // chunk.
        const bool more = at + ChunkBytes < data.size();
        out += "\033_G";
        // The first chunk alone describes the image; later ones carry just m.
        if (at == 0)
            out += std::string("a=T,i=1,p=1,q=2,C=1,f=24,") + (packed ? "o=z," : "") + "s=" + std::to_string(width_px) + ",v=" + std::to_string(height_px) +
                   ",c=" + std::to_string(cols) + ",r=" + std::to_string(rows) + ",";
        out += more ? "m=1;" : "m=0;";
        out += data.substr(at, std::min(ChunkBytes, data.size() - at));
        out += "\033\\";
    }
    return out;
}

// The capital A frees the stored image data as well as removing the placements.
std::string KittyDeleteImages() { return "\033_Ga=d,d=A,q=2\033\\"; }
