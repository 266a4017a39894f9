// SPDX-License-Identifier: MIT
// The comparison behind tools/make-pictures: the same picture passes, a
// changed pixel or a changed size fails with what differs, a picture of
// the differences marks the pixel, and a picture that cannot be read is
// an error of its own.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "seeing/render.h"
#include "tests/support/files.h"

namespace {

RenderedDisplay Picture(int width, int height) {
    RenderedDisplay image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.push_back(0x102030u * static_cast<uint32_t>(i % 5));
    return image;
}

// Runs the compare; its status, with what it printed in *out.
int Compare(const std::string& tracked, const std::string& made, const std::string& differences, std::string* out) {
    return RunCommand(std::string(KORVANE_PICTURE_COMPARE) + " " + tracked + " " + made + " " + differences + " 2>&1", out);
}

// The RGB of pixel (x, y) of a PNG file.
uint32_t PixelOfFile(const std::string& path, int x, int y) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&read, path.c_str())) return 0xFFFFFFFFu;
    read.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(read));
    if (!png_image_finish_read(&read, nullptr, bytes.data(), 0, nullptr)) return 0xFFFFFFFFu;
    const size_t at = (static_cast<size_t>(y) * read.width + static_cast<size_t>(x)) * 3;
    return (uint32_t{bytes[at]} << 16) | (uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
}

TEST(PictureCompare, TellsTheSamePictureFromAChangedPixelOrSize) {
    TempDir dir;
    const std::string tracked = dir.File("tracked.png"), same = dir.File("same.png"), changed = dir.File("changed.png"),
                      wider = dir.File("wider.png"), differences = dir.File("differences.png");
    RenderedDisplay image = Picture(6, 4);
    ASSERT_TRUE(WritePng(tracked.c_str(), image));
    ASSERT_TRUE(WritePng(same.c_str(), image));
    image.pixels[2 * 6 + 3] = 0xFFFFFFu;   // x 3, y 2
    ASSERT_TRUE(WritePng(changed.c_str(), image));
    ASSERT_TRUE(WritePng(wider.c_str(), Picture(7, 4)));

    std::string out;
    EXPECT_EQ(Compare(tracked, same, differences, &out), 0) << out;
    EXPECT_EQ(out, "");

    EXPECT_EQ(Compare(tracked, changed, differences, &out), 1);
    EXPECT_EQ(out, "1 of 6 x 4 pixels differ, within x 3 to 3, y 2 to 2\n");
    EXPECT_EQ(PixelOfFile(differences, 3, 2), 0xFF0000u) << "the pixel that differs is red";
    EXPECT_EQ(PixelOfFile(differences, 1, 0), 0x050A10u) << "the others are the new picture dimmed to a third";

    EXPECT_EQ(Compare(tracked, wider, differences, &out), 1);
    EXPECT_EQ(out, "the size differs: 6 x 4 tracked, 7 x 4 made\n");

    EXPECT_EQ(Compare(tracked, dir.File("missing.png"), differences, &out), 2);
    EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
}

}  // namespace
