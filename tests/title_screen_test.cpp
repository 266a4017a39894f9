// SPDX-License-Identifier: MIT
// The title screen as the user sees it: the whole program runs on a
// front-end that renders the display at each of the title's two waits,
// and the ink of the picture must lie where the title and the three Small
// lines belong, with the lines apart and nothing elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/frontend.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "services/session.h"
#include "shell/main_program.h"

namespace {

// What the display showed at each wait of the title screen, and the keys
// that end the program afterwards.
struct Capture {
    std::vector<RenderedDisplay> at_delays;
    std::string keys = "qy";
    size_t next_key = 0;
};
Capture Seen;

void Ignore() {}
void PollKeys(int) {
    if (Machine.key_count == 0 && Seen.next_key < Seen.keys.size())
        MachinePushKey(static_cast<uint8_t>(Seen.keys[Seen.next_key++]));
    if (Machine.key_count == 0) throw ProgramExit{124};
}
void IgnoreHz(unsigned) {}
void RenderAtDelay(unsigned) {
    if (Machine.display != DisplayKind::Graphics) return;
    Seen.at_delays.emplace_back();
    RenderDisplay(&Seen.at_delays.back(), true);
}
void IgnoreLine(const char*) {}
void IgnoreCode(unsigned char) {}
void IgnoreExit(int) {}
const FrontendOps CaptureFrontend = {"capture", Ignore, PollKeys, IgnoreHz, RenderAtDelay, IgnoreLine, IgnoreCode, IgnoreExit};

int RunWithCapture(const char* adapter) {
    Seen = Capture{};
    PowerOn(FindAdapter(adapter), &CaptureFrontend);
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return -1;
}

struct Box {
    int left, top, right, bottom;   // inclusive; empty when right < left
};

// The bounds of the ink (anything not black) inside a region.
Box InkIn(const RenderedDisplay& image, Box region) {
    Box ink{region.right + 1, region.bottom + 1, region.left - 1, region.top - 1};
    for (int y = std::max(0, region.top); y <= std::min(image.height_px - 1, region.bottom); ++y)
        for (int x = std::max(0, region.left); x <= std::min(image.width_px - 1, region.right); ++x)
            if (image.pixels[static_cast<size_t>(y) * image.width_px + x] != 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

bool RowHasInk(const RenderedDisplay& image, int y) {
    for (int x = 0; x < image.width_px; ++x)
        if (image.pixels[static_cast<size_t>(y) * image.width_px + x]) return true;
    return false;
}

class TitleScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(TitleScreen, ShowsTheGothicTitleAndTheThreeSmallLines) {
    ASSERT_EQ(RunWithCapture(GetParam()), 0);
    ASSERT_EQ(Seen.at_delays.size(), 2u) << "the title screen waits twice";
    const RenderedDisplay& title_only = Seen.at_delays[0];
    const RenderedDisplay& full = Seen.at_delays[1];
    const int title_y = (full.height_px - 1) / 3;
    const Box everything{0, 0, full.width_px - 1, full.height_px - 1};

    // "Korvane": big, from about (60, TitleY), ending above the first Small line.
    const Box title = InkIn(title_only, everything);
    EXPECT_GE(title.left, 60);
    EXPECT_LE(title.left, 66);
    EXPECT_GE(title.top, title_y);
    EXPECT_LE(title.top, title_y + 3);
    EXPECT_LT(title.bottom, title_y + 49);
    EXPECT_GE(title.bottom - title.top, 36) << "a big title";
    EXPECT_GE(title.right - title.left, 200) << "a wide title";
    EXPECT_EQ(InkIn(title_only, {0, title_y + 49, everything.right, everything.bottom}).right, -1)
        << "the Small lines come after the first wait";

    // The three Small lines at x 220, 20 pixels apart, each a band of ink with
    // empty rows between them; the title is unchanged above them.
    const Box under_title = InkIn(full, {0, title_y + 49, everything.right, everything.bottom});
    EXPECT_EQ(InkIn(full, {0, 0, everything.right, title_y + 48}).bottom, title.bottom);
    for (int line = 0; line < 3; ++line) {
        const int y = title_y + 50 + 20 * line;
        const Box band = InkIn(full, {0, y - 1, everything.right, y + 18});
        EXPECT_LE(band.top, y + 1) << "line " << line;
        EXPECT_GE(band.bottom, y + 11) << "line " << line;
        EXPECT_GE(band.left, 220) << "line " << line;
        EXPECT_LE(band.right, 600) << "line " << line;
        if (line > 0) {
            EXPECT_LE(band.left, 224) << "credit line " << line << " starts at x 220";
        } else {
            EXPECT_GE(band.left, 240) << "the version line begins with three blanks";
        }
        EXPECT_FALSE(RowHasInk(full, band.top - 1)) << "line " << line << " touches the text above";
    }
    EXPECT_LE(under_title.bottom, title_y + 90 + 18);
    EXPECT_GE(under_title.left, 220);

    // All in light grey (colour 7), or the foreground of a 2-colour mode.
    const uint32_t ink = Machine.adapter->graphics_colours == 2 ? 0xFFFFFF : 0xAAAAAA;
    for (uint32_t rgb : full.pixels) ASSERT_TRUE(rgb == 0 || rgb == ink);
}

INSTANTIATE_TEST_SUITE_P(Adapters, TitleScreen, ::testing::Values("vga", "ega", "cga"));

}  // namespace
