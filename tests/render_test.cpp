// SPDX-License-Identifier: MIT
// The display renderer: text cells with their glyphs and colours, the
// monochrome greys, the cursor, the framebuffer through each mode's
// palette, and PNG files read back with libpng.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>

#include "machine/fonts.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "services/console.h"
#include "services/graphics.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace {

// The text, palette and byte-order tests put the in-process machine into a known state with
// PrepareMachine and console or graphics calls, have RenderDisplay turn that state into a
// RenderedDisplay, and compare its pixels with expected 0xRRGGBB values. The machine is shared
// global state, so it is prepared again for each adapter or screen tried. ExpectCell takes its
// reference from FontGlyph, so it proves placement and colours rather than the shape of the font.
// The PNG test needs no machine: it builds a small image by hand and reads the written file back.
uint32_t PixelOf(const RenderedDisplay& image, int x, int y) {
    return image.pixels[static_cast<size_t>(y) * image.width_px + x];
}

// Checks the cell at (col, row) of a rendered text screen against the glyph
// of code in the two colours.
void ExpectCell(const RenderedDisplay& image, int col, int row, int cell_height, uint8_t code, uint32_t ink,
                uint32_t paper) {
    // A glyph is one byte per pixel row with the leftmost pixel in bit 7, so x = 0 looks at
    // glyph[y] >> 7 and x = 7 at the lowest bit. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    const uint8_t* glyph = FontGlyph(cell_height, code);
    for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelOf(image, col * 8 + x, row * cell_height + y), ((glyph[y] >> (7 - x)) & 1) ? ink : paper)
                << "code " << int(code) << " at " << x << "," << y;
}

TEST(Render, TextCellsShowTheirGlyphColoursAndTheCursor) {
    PrepareMachine("");
    ConsoleSetTextMode(TextMode80x25Colour);
    ConsoleSetTextColour(14);
    ConsoleSetBackground(1);
    // Console positions count from 1 while ExpectCell counts from 0, so the A at (3, 2) is checked
    // as cell (2, 1), pixels 16 to 23 across and 16 to 31 down.
    ConsoleGotoXY(3, 2);
    ConsoleWriteText("A");   // the cursor moves on to column 4
    RenderedDisplay image;
    RenderDisplay(&image, false);
    ASSERT_EQ(image.width_px, 640);
    ASSERT_EQ(image.height_px, 400);
    ExpectCell(image, 2, 1, 16, 'A', 0xFFFF55, 0x0000AA);
    // The colours set above apply to what is written after them, so this unwritten cell still has
    // the grey on black of the mode set.
    ExpectCell(image, 3, 1, 16, ' ', 0xAAAAAA, 0x000000);   // blink phase off: no cursor
    RenderDisplay(&image, true);
    // Text row 1 covers y 16 to 31, and the cursor fills its last two lines, 30 and 31. The
    // sampled x, 28, lies in the middle of the cursor's cell.
    for (int y = 16; y < 32; ++y)
        EXPECT_EQ(PixelOf(image, 3 * 8 + 4, y), y >= 30 ? 0xAAAAAAu : 0u) << "cursor line at the cell bottom, y " << y;
    // A hidden cursor must stay away even in the blink phase that would show it.
    Machine.cursor_visible = false;
    RenderDisplay(&image, true);
    EXPECT_EQ(PixelOf(image, 3 * 8 + 4, 31), 0u);
}

TEST(Render, TextScreenSizeFollowsTheModeAndItsFont) {
    struct Case {
        const char* adapter;
        int mode, width, height;
    } cases[] = {{"vga", 259, 640, 400}, {"ega", 259, 640, 344}, {"ega", 3, 640, 350}, {"cga", 3, 640, 200}, {"herc", 7, 640, 350}};
    // The height is text rows times font height: mode 259 has 8-line cells, giving 50 * 8 = 400 on
    // vga and 43 * 8 = 344 on ega, while ega in mode 3 gives 25 * 14 = 350.
    for (const auto& c : cases) {
        PrepareMachine("", c.adapter);
        ConsoleSetTextMode(c.mode);
        ConsoleWriteChar(0xDB);   // full block in the top-left cell
        RenderedDisplay image;
        RenderDisplay(&image, false);
        EXPECT_EQ(image.width_px, c.width) << c.adapter << " " << c.mode;
        EXPECT_EQ(image.height_px, c.height) << c.adapter << " " << c.mode;
        // The full block reaches the last line of its cell, so ink here shows that the font drawn
        // is as tall as the cell height the machine reports.
        EXPECT_EQ(PixelOf(image, 0, Machine.cell_height_px - 1), 0xAAAAAAu) << c.adapter << " " << c.mode;
    }
}

TEST(Render, ModeSevenShowsTheMonochromeGreys) {
    PrepareMachine("", "herc");
    ConsoleSetTextMode(TextMode80x25Mono);
    // Colour bits do not act as colours here: 0x1E comes out as bright ink on black, its blue
    // background ignored, 0x01 means underline, and 0x70 is the one reversed case.
    const struct {
        uint8_t attribute;
        uint32_t ink, paper;
        bool underline;
    } cases[] = {
        {0x07, 0xAAAAAA, 0, false}, {0x0F, 0xFFFFFF, 0, false}, {0x70, 0, 0xAAAAAA, false},
        {0x01, 0xAAAAAA, 0, true},  {0x00, 0, 0, false},        {0x1E, 0xFFFFFF, 0, false},
    };
    uint8_t* memory = MachineTextMemory();
    ASSERT_EQ(memory, Machine.mono_text);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        memory[2 * i] = 'H';
        memory[2 * i + 1] = cases[i].attribute;
    }
    // The display is rendered with the blink phase on, so a visible cursor could paint over the
    // bottom lines of a checked cell.
    Machine.cursor_visible = false;
    RenderedDisplay image;
    RenderDisplay(&image, true);
    const uint8_t* glyph = FontGlyph(14, 'H');
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        // The last of the 14 lines is left to the check below, because an underline there replaces
        // what the glyph has.
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(PixelOf(image, i * 8 + x, y), ((glyph[y] >> (7 - x)) & 1) ? cases[i].ink : cases[i].paper)
                    << "attribute " << int(cases[i].attribute);
        EXPECT_EQ(PixelOf(image, i * 8 + 7, 13), cases[i].underline ? cases[i].ink : cases[i].paper)
            << "attribute " << int(cases[i].attribute);
    }
}

TEST(Render, TheFramebufferShowsThroughThePaletteOfItsMode) {
    struct Case {
        const char* adapter;
        int colour;
        uint32_t rgb;
    } cases[] = {
        {"vga", 4, 0xAA0000},   {"vga", 15, 0xFFFFFF},   {"vga", 7, 0xAAAAAA},   {"ega", 9, 0x5555FF},
        {"ega64", 1, 0x00AAAA}, {"ega64", 2, 0xAA00AA},  {"ega64", 3, 0xAAAAAA}, {"ega64", 7, 0xAAAAAA},
        {"cga", 7, 0xFFFFFF},   {"herc", 1, 0xFFFFFF},   {"ibm8514", 14, 0xFFFF55},
    };
    for (const auto& c : cases) {
        PrepareMachine("", c.adapter);
        // Every driver is registered before GraphInit, so the same start with driver 0 works for
        // each adapter in the table.
        for (int what = 0; what < RegistrationCount; ++what) GraphRegister(GraphRegistration(what));
        int16_t driver = 0, mode = 0;
        GraphInit(&driver, &mode, "");
        // The far corner proves the picture's size as well as the colour: a wrong width or height
        // would put this pixel elsewhere. The ega64 cases 3 and 7 share a grey, as only the low
        // two bits count there (7 & 3 = 3).
        GraphPutPixel(GraphMaxX(), GraphMaxY(), c.colour);
        RenderedDisplay image;
        RenderDisplay(&image, true);
        ASSERT_EQ(image.width_px, GraphMaxX() + 1) << c.adapter;
        ASSERT_EQ(image.height_px, GraphMaxY() + 1) << c.adapter;
        EXPECT_EQ(PixelOf(image, GraphMaxX(), GraphMaxY()), c.rgb) << c.adapter << " colour " << c.colour;
        EXPECT_EQ(PixelOf(image, 0, 0), 0u) << c.adapter;
    }
}

// The canvas's order: every pixel, of a text screen and of a framebuffer,
// the colour of the usual order as the bytes red, green, blue and 255.
TEST(Render, TheCanvasOrderHoldsTheSameColoursAsBytes) {
    const auto expect_same = [](const char* what) {
        RenderedDisplay usual, canvas;
        canvas.canvas_order = true;
        RenderDisplay(&usual, true);
        RenderDisplay(&canvas, true);
        ASSERT_EQ(canvas.pixels.size(), usual.pixels.size()) << what;
        // Comparing memory bytes instead of shifted words keeps the check independent of the
        // host's byte order: 0xFFFF55 must lie in memory as FF, FF, 55, FF.
        const auto* bytes = reinterpret_cast<const uint8_t*>(canvas.pixels.data());
        for (size_t i = 0; i < usual.pixels.size(); ++i) {
            const uint32_t rgb = usual.pixels[i];
            const uint8_t wanted[4] = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
            ASSERT_EQ(std::memcmp(bytes + 4 * i, wanted, 4), 0) << what << ", pixel " << i;
        }
    };
    PrepareMachine("");
    ConsoleSetTextMode(TextMode80x25Colour);
    for (int colour = 0; colour < 16; ++colour) {
        ConsoleSetTextColour(colour);
        // Backgrounds run from 0 to 7 only, so text colour 9 is paired with background 1.
        ConsoleSetBackground(colour % 8);
        ConsoleWriteText("Ab");
    }
    expect_same("text screen");
    PrepareMachine("", "vga");
    for (int what = 0; what < RegistrationCount; ++what) GraphRegister(GraphRegistration(what));
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    for (int colour = 0; colour < 16; ++colour) GraphPutPixel(colour, 0, colour);
    expect_same("framebuffer");
}

TEST(Render, PngFilesHoldTheRenderedPixels) {
    RenderedDisplay image{5, 3, {}};
    // The added pattern differs in each channel, so swapped channels or pixels would show. The
    // largest, 14 * 0x010203 = 0x0E1C2A, carries nothing from one byte into the next.
    for (int i = 0; i < 15; ++i) image.pixels.push_back(PcPalette[i] ^ static_cast<uint32_t>(i * 0x010203));
    TempDir dir;
    const std::string path = dir.File("render_test.png");
    ASSERT_TRUE(WritePng(path.c_str(), image));
    png_image read{};
    // libpng's simplified reader needs a zeroed structure with its version set before the first
    // call.
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
    EXPECT_EQ(read.width, 5u);
    EXPECT_EQ(read.height, 3u);
    EXPECT_EQ(read.format, static_cast<png_uint_32>(PNG_FORMAT_RGB)) << "8-bit RGB without alpha";
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(read));
    // The format is left as the file declares it, so the buffer holds three bytes a pixel, and a
    // row stride of 0 means rows packed without gaps.
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, bytes.data(), 0, nullptr));
    for (int i = 0; i < 15; ++i) {
        const uint32_t rgb = (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
        EXPECT_EQ(rgb, image.pixels[i]) << "pixel " << i;
    }
    // A file that cannot be opened is reported through the return value.
    EXPECT_FALSE(WritePng("/nonexistent-folder/render_test.png", image));
}

}  // namespace
