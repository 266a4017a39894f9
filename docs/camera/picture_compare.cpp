// SPDX-License-Identifier: MIT
// Compares two PNG pictures pixel by pixel: the one tracked in the guide
// and the one made again. Prints nothing and exits 0 when they are the
// same picture; otherwise says how they differ on standard output (sizes,
// or how many pixels and in which box) and exits 1, writing, when a third
// name is given, a picture of the differences there: the made picture
// dimmed, every differing pixel in bright red. Exits 2 when a picture
// cannot be read.
//
// Usage: picture_compare TRACKED MADE [DIFFERENCES.png]
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;   // 4 bytes a pixel, rows from the top
};

// Reads a PNG of any kind as 8-bit RGBA; false with a message when it cannot.
bool ReadPicture(const char* path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "picture_compare: cannot read %s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture->width = image.width;
    picture->height = image.height;
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "picture_compare: cannot read %s: %s\n", path, image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool WritePicture(const char* path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path, 0, picture.rgba.data(), 0, nullptr) != 0;
}

// The made picture dimmed to a third, with the pixels that differ in red.
Picture Differences(const Picture& tracked, const Picture& made) {
    Picture out = made;
    for (size_t at = 0; at < out.rgba.size(); at += 4) {
        const bool differs = !std::equal(&tracked.rgba[at], &tracked.rgba[at] + 4, &made.rgba[at]);
        for (int c = 0; c < 3; ++c) out.rgba[at + c] = static_cast<uint8_t>(differs ? (c == 0 ? 255 : 0) : made.rgba[at + c] / 3);
        out.rgba[at + 3] = 255;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: picture_compare TRACKED MADE [DIFFERENCES.png]\n");
        return 2;
    }
    Picture tracked, made;
    if (!ReadPicture(argv[1], &tracked) || !ReadPicture(argv[2], &made)) return 2;
    if (tracked.width != made.width || tracked.height != made.height) {
        std::printf("the size differs: %u x %u tracked, %u x %u made\n", tracked.width, tracked.height, made.width,
                    made.height);
        return 1;
    }
    unsigned long count = 0;
    unsigned left = made.width, top = made.height, right = 0, bottom = 0;
    for (unsigned y = 0; y < made.height; ++y)
        for (unsigned x = 0; x < made.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * made.width + x) * 4;
            if (std::equal(&tracked.rgba[at], &tracked.rgba[at] + 4, &made.rgba[at])) continue;
            ++count;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    if (count == 0) return 0;
    std::printf("%lu of %u x %u pixels differ, within x %u to %u, y %u to %u\n", count, made.width, made.height, left,
                right, top, bottom);
    if (argc == 4 && !WritePicture(argv[3], Differences(tracked, made)))
        std::fprintf(stderr, "picture_compare: cannot write %s\n", argv[3]);
    return 1;
}
