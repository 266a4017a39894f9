// SPDX-License-Identifier: MIT
// Renders the machine's display into RGB pixels: the text screen with the
// glyphs and colours of its mode (greys for the monochrome mode 7), or the
// graphics framebuffer through the palette of its mode. (WritePng is in
// seeing/png_write.cpp, which the web edition, having no libpng, leaves out.)
#include "seeing/render.h"

#include <vector>

#include "machine/fonts.h"
#include "machine/machine.h"
#include "seeing/screen_text.h"

const uint32_t PcPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// The 4-colour mode (EGA with 64 KB) shows black, cyan, magenta and light
// grey, the PC colours 0, 3, 5 and 7; light grey is its highest colour, so
// the title and the schematic look as they do in 16 colours.
constexpr uint32_t FourColourPalette[4] = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA};
// A 2-colour mode shows black and white.
constexpr uint32_t TwoColourForeground = 0xFFFFFF;
// The monochrome display's greys: normal and intense text.
constexpr uint32_t MonoNormal = 0xAAAAAA;
constexpr uint32_t MonoIntense = 0xFFFFFF;

constexpr int CellWidth_px = 8;
constexpr int CursorLines_px = 2;

struct CellLook {
    uint32_t foreground;
    uint32_t background;
    bool underline;
};

// Colours of a text attribute: low nibble foreground, bits 4 to 6
// background (bit 7, blink, is not shown).
CellLook ColourLook(uint8_t attribute) {
    return {PcPalette[attribute & 0x0F], PcPalette[(attribute >> 4) & 0x07], false};
}

// The monochrome display: grey on black, intense white, underline for
// foreground 1 on black, reverse (black on grey) for 7 on 0 background
// bits of 7, and nothing visible for foreground 0 on background 0.
CellLook MonoLook(uint8_t attribute) {
    const int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
    const uint32_t ink = (attribute & 0x08) ? MonoIntense : MonoNormal;
    if (background == 7 && foreground == 0) return {0x000000, MonoNormal, false};
    if (foreground == 0) return {0x000000, 0x000000, false};
    return {ink, 0x000000, foreground == 1 && background == 0};
}

// A colour 0xRRGGBB as the pixels of out hold it.
uint32_t PixelOf(const RenderedDisplay& out, uint32_t rgb) {
    if (!out.canvas_order) return rgb;
    return 0xFF000000u | (rgb & 0x00FF00u) | ((rgb >> 16) & 0xFFu) | ((rgb & 0xFFu) << 16);
}

void RenderTextCell(RenderedDisplay* out, int col, int row, uint8_t code, uint8_t attribute, bool cursor_here) {
    const int height = Machine.cell_height_px;
    CellLook look = Machine.text_mode == 7 ? MonoLook(attribute) : ColourLook(attribute);
    look.foreground = PixelOf(*out, look.foreground);
    look.background = PixelOf(*out, look.background);
    const uint8_t* glyph = FontGlyph(height, code);
    for (int y = 0; y < height; ++y) {
        const bool bottom_line = y >= height - CursorLines_px;
        const bool solid = (cursor_here && bottom_line) || (look.underline && y == height - 1);
        uint32_t* line = &out->pixels[static_cast<size_t>(row * height + y) * out->width_px + col * CellWidth_px];
        for (int x = 0; x < CellWidth_px; ++x) {
            const bool ink = solid || ((glyph[y] >> (7 - x)) & 1);
            line[x] = ink ? look.foreground : look.background;
        }
    }
}

void RenderText(RenderedDisplay* out, bool blink_on) {
    const uint8_t* memory = MachineTextMemory();
    const int rows = TextScreenRows();
    out->width_px = TextColumns * CellWidth_px;
    out->height_px = rows * Machine.cell_height_px;
    out->pixels.resize(static_cast<size_t>(out->width_px) * out->height_px);   // every cell writes all its pixels
    const bool show_cursor = Machine.cursor_visible && blink_on;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < TextColumns; ++col) {
            const uint8_t* cell = memory + 2 * (row * TextColumns + col);
            const bool cursor_here = show_cursor && col == Machine.cursor_col && row == Machine.cursor_row;
            RenderTextCell(out, col, row, cell[0], cell[1], cursor_here);
        }
}

uint32_t GraphicsColour(uint8_t index) {
    if (Machine.fb_colours <= 2) return index ? TwoColourForeground : 0x000000;
    if (Machine.fb_colours == 4) return FourColourPalette[index & 3];
    return PcPalette[index & 15];
}

void RenderGraphics(RenderedDisplay* out) {
    uint32_t colour_of[256];   // looked up once per picture, not per pixel
    for (int index = 0; index < 256; ++index) colour_of[index] = PixelOf(*out, GraphicsColour(static_cast<uint8_t>(index)));
    out->width_px = Machine.fb_width_px;
    out->height_px = Machine.fb_height_px;
    out->pixels.resize(static_cast<size_t>(out->width_px) * out->height_px);
    uint32_t* pixel = out->pixels.data();
    for (int y = 0; y < out->height_px; ++y) {
        const uint8_t* row = Machine.framebuffer + y * Machine.fb_width_px;
        for (int x = 0; x < out->width_px; ++x) *pixel++ = colour_of[row[x]];
    }
}

}  // namespace

void RenderDisplay(RenderedDisplay* out, bool blink_on) {
    if (Machine.display == DisplayKind::Graphics)
        RenderGraphics(out);
    else
        RenderText(out, blink_on);
}

bool RenderCursorCell(RenderedDisplay* image, bool blink_on, int* first_row_px, int* end_row_px) {
    const int rows = TextScreenRows(), height = Machine.cell_height_px;
    if (Machine.display != DisplayKind::Text || image->width_px != TextColumns * CellWidth_px ||
        image->height_px != rows * height || image->pixels.size() != static_cast<size_t>(image->width_px) * image->height_px)
        return false;
    const int col = Machine.cursor_col, row = Machine.cursor_row;
    if (col < 0 || col >= TextColumns || row < 0 || row >= rows) return false;
    const uint8_t* cell = MachineTextMemory() + 2 * (row * TextColumns + col);
    RenderTextCell(image, col, row, cell[0], cell[1], Machine.cursor_visible && blink_on);
    *first_row_px = row * height;
    *end_row_px = (row + 1) * height;
    return true;
}
