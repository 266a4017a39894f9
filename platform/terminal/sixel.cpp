// SPDX-License-Identifier: MIT
// Sixel images of the framebuffer.
#include "terminal/sixel.h"

#include <algorithm>

namespace {

// Appends n sixels of one pattern, run-length coded from four on.
void AppendRun(std::string* out, char sixel, int n) {
    // Below four the coded form saves nothing: "!3~" is as long as "~~~". A count of 0 appends
    // nothing, which the first flush in AppendBandColour relies on.
    if (n >= 4) {
        *out += '!' + std::to_string(n) + sixel;
    } else {
        out->append(static_cast<size_t>(n), sixel);
    }
}

// Sixel colour registers take channels as 0 to 100, so 0..255 is scaled and rounded: 255 gives
// 25627 / 255 = 100, and 128 gives 50.
int Percent(uint32_t channel) { return static_cast<int>((channel * 100 + 127) / 255); }

// One colour's line of a band: the sixel of each column, trailing blanks cut.
void AppendBandColour(std::string* out, const std::vector<uint8_t>& pixels, int w, int h, int band_top,
                      uint8_t colour) {
    std::string line;
    // No sixel has the value 0 (they run from 63 to 126), so column 0 always opens a new run and
    // flushes an empty one.
    char run_sixel = 0;
    int run = 0;
    for (int x = 0; x < w; ++x) {
        int bits = 0;
        // The band's top row is bit 0; rows below the image stay unset. If only rows 0 and 2
        // match, bits is 5 and the sixel is 63 + 5 = 68, 'D'.
        for (int k = 0; k < 6 && band_top + k < h; ++k)
            if (pixels[static_cast<size_t>(band_top + k) * w + x] == colour) bits |= 1 << k;
        const char sixel = static_cast<char>(63 + bits);
        if (sixel == run_sixel) {
            ++run;
            continue;
        }
        AppendRun(&line, run_sixel, run);
        run_sixel = sixel;
        run = 1;
    }
    // '?' is the sixel with no bits set, so a blank tail can go. The closing '$' returns to the
    // band's left edge, where the next colour is laid over this one.
    if (run_sixel != '?') AppendRun(&line, run_sixel, run);
    *out += '#' + std::to_string(colour) + line + '$';
}

// The squared distance of two colours in RGB.
int ColourDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// The register, of those given so far, whose colour is nearest rgb.
int NearestRegister(const std::vector<uint32_t>& colours, uint32_t rgb) {
    // Needs at least one colour in the list. On a tie the lower register stays, as only a smaller
    // distance replaces it.
    int best = 0;
    for (size_t r = 1; r < colours.size(); ++r)
        if (ColourDistance(colours[r], rgb) < ColourDistance(colours[static_cast<size_t>(best)], rgb)) best = static_cast<int>(r);
    return best;
}

}  // namespace

void FitToRegisters(std::vector<uint8_t>* pixels, const uint32_t* palette, int palette_size, int registers,
                    std::vector<uint32_t>* colours) {
    colours->clear();
    // The limit lies within 1..256: a register number fits the uint8_t pixel, and the first colour
    // met always gets a register before NearestRegister is asked.
    const int limit = std::min(registers > 0 ? registers : 256, 256);
    int register_of[256];
    std::fill(std::begin(register_of), std::end(register_of), -1);
    for (uint8_t& pixel : *pixels) {
        const int index = pixel < palette_size ? pixel : 0;
        if (register_of[index] < 0) {
            if (static_cast<int>(colours->size()) < limit) {
                register_of[index] = static_cast<int>(colours->size());
                colours->push_back(palette[index]);
            } else {
                // With two registers holding black and white, 0xAAAAAA goes to white (85 off per
                // channel against 170). The choice is remembered for later pixels of this index.
                register_of[index] = NearestRegister(*colours, palette[index]);
            }
        }
        // From here the pixels index *colours, no longer the palette passed in.
        pixel = static_cast<uint8_t>(register_of[index]);
    }
}

void FitFourByThree(int avail_w_px, int avail_h_px, int* width_px, int* height_px) {
    // For 800 x 480 the height decides: w = min(800, 640) = 640 and h = 480. Both divisions round
    // down, so the result never exceeds the space.
    int w = std::min(avail_w_px, avail_h_px * 4 / 3);
    int h = w * 3 / 4;
    if (w <= 0 || h <= 0) w = h = 0;
    *width_px = w;
    *height_px = h;
}

void ScaleIndexedImage(const IndexedImage& image, int width_px, int height_px, std::vector<uint8_t>* out) {
    // Filled with 0 before the checks, so an unusable image still leaves a buffer of the full
    // target size.
    out->assign(static_cast<size_t>(std::max(width_px, 0)) * std::max(height_px, 0), 0);
    const int w = image.width_px, h = image.height_px;
    if (width_px <= 0 || height_px <= 0 || w <= 0 || h <= 0 || !image.pixels) return;
    for (int ty = 0; ty < height_px; ++ty) {
        const int y0 = static_cast<int>(static_cast<int64_t>(ty) * h / height_px);
        // A block has at least one row, even when enlarging: from 2 rows to 4, target row 1 has y0
        // = 0 and y1 = 1.
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(ty + 1) * h / height_px));
        for (int tx = 0; tx < width_px; ++tx) {
            const int x0 = static_cast<int>(static_cast<int64_t>(tx) * w / width_px);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(tx + 1) * w / width_px));
            int counts[16] = {};
            // Index 0 is never counted, so a single ink pixel outweighs any number of 0s around
            // it.
            int best = 0;
            for (int y = y0; y < std::min(y1, h); ++y)
                for (int x = x0; x < std::min(x1, w); ++x) {
                    const int pixel = std::min<int>(image.pixels[y * w + x], 15);
                    if (pixel != 0 && ++counts[pixel] > counts[best]) best = pixel;
                }
            (*out)[static_cast<size_t>(ty) * width_px + tx] = static_cast<uint8_t>(best);
        }
    }
}

std::string SixelImage(const std::vector<uint8_t>& pixels, int width_px, int height_px, const uint32_t* palette,
                       int palette_size) {
    std::string out = "\033Pq\"1;1;" + std::to_string(width_px) + ";" + std::to_string(height_px);
    bool used[256] = {};
    for (uint8_t pixel : pixels) used[pixel] = true;
    for (int i = 0; i < std::min(palette_size, 256); ++i) {
        // Only registers that occur are defined; the number written here is the one
        // AppendBandColour selects by.
        if (!used[i]) continue;
        const uint32_t rgb = palette[i];
        out += '#' + std::to_string(i) + ";2;" + std::to_string(Percent(rgb >> 16 & 0xFF)) + ";" +
               std::to_string(Percent(rgb >> 8 & 0xFF)) + ";" + std::to_string(Percent(rgb & 0xFF));
    }
    for (int band_top = 0; band_top < height_px; band_top += 6) {
        bool in_band[256] = {};
        for (int y = band_top; y < std::min(band_top + 6, height_px); ++y)
            for (int x = 0; x < width_px; ++x) in_band[pixels[static_cast<size_t>(y) * width_px + x]] = true;
        // One pass over the band for each colour present in it, skipping those that would add only
        // blanks.
        for (int colour = 0; colour < std::min(palette_size, 256); ++colour)
            if (in_band[colour]) AppendBandColour(&out, pixels, width_px, height_px, band_top, static_cast<uint8_t>(colour));
        out += '-';
    }
    out += "\033\\";
    return out;
}
