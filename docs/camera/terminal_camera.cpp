// SPDX-License-Identifier: MIT
// Photographs the terminal front-end's picture of a schematic for the
// user's guide: the half adder of the tour, drawn as the terminal shows it
// in 80 x 50 cells of 8 x 16 pixels (1:2 cells, as in a terminal that tells
// no cell size): braille dots in the 4:3 area of 80 x 30 cells, and the
// text of the screen as characters.
//
// It runs Korvane's program on the emulated machine with a front-end that
// types the tour's keys, and at the first wait for a key after the last one
// lays out the framebuffer with the terminal's own layout and braille
// picture, then paints each cell as a terminal would: every braille dot a
// small square, every character its glyph of the 8 x 16 font.
// tools/make-pictures builds and runs it.
//
//   terminal_camera OUT.png
//
// Exit status 0 when the picture was written, 1 otherwise.
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/fonts.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "terminal/layout.h"
#include "terminal/picture.h"

namespace {

constexpr int Cols = 80;
constexpr int Lines = 50;
constexpr int CellW_px = 8;
constexpr int CellH_px = 16;

// The half adder typed through the New dialogue, its inputs 1 1,
// evaluated, and its schematic with the gates at (250, 150) and (250, 250).
const char TourKeys[] = "n2\r2\r2\r5\r2\r0\r1\r0\r2\r1\r2\r0\r1\r0\r2\r1\r2\ri11es250\r150\r250\r250\re";
size_t NextKey = 0;
bool Photographed = false;
RenderedDisplay Photo;

void Ignore() {}
void IgnoreHz(unsigned) {}
void IgnoreMs(unsigned) {}
void IgnoreLine(const char*) {}
void IgnoreCode(unsigned char) {}
void IgnoreExit(int) {}

void Fill(int x0, int y0, int w, int h, uint32_t rgb) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Photo.pixels[static_cast<size_t>(y) * Photo.width_px + x] = rgb;
}

// Paints one cell of the picture at terminal cell (col, row).
void PaintCell(const PictureCell& cell, int col, int row, const uint32_t* palette) {
    const int x0 = col * CellW_px, y0 = row * CellH_px;
    const uint32_t ink = palette[cell.colour & 15];
    if (cell.ch >= 0x2800 && cell.ch <= 0x28FF) {
        const unsigned bits = cell.ch - 0x2800;
        for (int dot_row = 0; dot_row < 4; ++dot_row)
            for (int dot_col = 0; dot_col < 2; ++dot_col) {
                const int bit = dot_row < 3 ? dot_col * 3 + dot_row : 6 + dot_col;
                if (bits >> bit & 1) Fill(x0 + 1 + dot_col * 4, y0 + 1 + dot_row * 4, 3, 3, ink);
            }
        return;
    }
    if (cell.ch == U' ' || cell.ch > 0xFF) return;
    const uint8_t* glyph = FontGlyph(CellH_px, static_cast<uint8_t>(cell.ch));
    for (int y = 0; y < CellH_px; ++y)
        for (int x = 0; x < CellW_px; ++x)
            if ((glyph[y] >> (7 - x)) & 1 || (cell.underline && y == CellH_px - 1)) Fill(x0 + x, y0 + y, 1, 1, ink);
}

// The terminal's picture of the framebuffer, painted.
void Photograph() {
    Photo.width_px = Cols * CellW_px;
    Photo.height_px = Lines * CellH_px;
    Photo.pixels.assign(static_cast<size_t>(Photo.width_px) * Photo.height_px, 0);
    const CellArea area = FourByThreeCells(Cols, Lines, 0, 0);
    const IndexedImage image{Machine.fb_width_px, Machine.fb_height_px, Machine.framebuffer};
    std::vector<FoundGlyph> glyphs;
    FindTextGlyphs(image, &glyphs);
    std::vector<PictureCell> cells;
    BrailleCells(image, glyphs, area.cols, area.rows, &cells);
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = Machine.fb_colours == 2 ? (i ? 0xFFFFFF : 0) : PcPalette[i];
    for (int row = 0; row < area.rows; ++row)
        for (int col = 0; col < area.cols; ++col)
            PaintCell(cells[static_cast<size_t>(row) * area.cols + col], area.col + col, area.row + row, palette);
    Photographed = true;
}

// Each key test: the next key of the tour, or, once all are typed and the
// schematic waits for a key, the photograph, and the end of the run.
void TypeTheTour(int) {
    if (MachineKeyWaiting()) return;
    if (NextKey < std::strlen(TourKeys)) {
        MachinePushKey(static_cast<uint8_t>(TourKeys[NextKey++]));
        return;
    }
    if (Machine.display == DisplayKind::Graphics) Photograph();
    throw ProgramExit{0};
}

const FrontendOps Camera = {"camera", Ignore, TypeTheTour, IgnoreHz, IgnoreMs, IgnoreLine, IgnoreCode, IgnoreExit};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: terminal_camera OUT.png\n");
        return 1;
    }
    PowerOn(FindAdapter("vga"), &Camera);
    try {
        MainProgram();
    } catch (const ProgramExit&) {
    }
    if (!Photographed) {
        std::fprintf(stderr, "terminal_camera: the schematic was never shown\n");
        return 1;
    }
    if (!WritePng(argv[1], Photo)) {
        std::fprintf(stderr, "terminal_camera: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
