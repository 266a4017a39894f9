// SPDX-License-Identifier: MIT
// The terminal front-end: its pure pieces in-process (keys, colours, the
// braille picture and the text found in it, sixel images, the answers of
// the terminal), and the whole program in a real terminal inside tmux.
#include <curses.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "machine/cp437.h"
#include "machine/fonts.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "options/options.h"
#include "seeing/render.h"
#include "services/graphics.h"
#include "services/session.h"
#include "terminal/colours.h"
#include "terminal/keys.h"
#include "terminal/kitty.h"
#include "terminal/layout.h"
#include "terminal/picture.h"
#include "terminal/probe.h"
#include "terminal/signals.h"
#include "terminal/sixel.h"
#include "terminal/terminal.h"
#include "tests/support/files.h"
#include "tests/support/framebuffer.h"
#include "tests/support/screen_text.h"
#include "view/gate_symbols.h"
#include "view/graphic_view.h"
#include "window/window.h"

namespace {

// ---------------------------------------------------------------- keys

// What a decoded key gives the machine: nothing, one code, or 0 and a
// scan code (Extended, with the scan code in code).
enum class Gives { None, Plain, Extended, Resize };
struct Codes {
    Gives kind;
    uint8_t code;
};
Codes CodesOf(const TerminalKey& key) {
    switch (key.kind) {
    case TerminalKey::Plain:
        return {Gives::Plain, key.code};
    case TerminalKey::Named: {
        const PcKeyInfo& info = PcKeyData(key.key);
        return info.extended ? Codes{Gives::Extended, info.scan_code} : Codes{Gives::Plain, info.character};
    }
    case TerminalKey::Resize:
        return {Gives::Resize, 0};
    case TerminalKey::None:
        break;
    }
    return {Gives::None, 0};
}

TEST(TerminalKeys, DecodesCharactersControlsAndNamedKeys) {
    struct Case {
        int status;
        uint32_t value;
        Gives kind;
        uint8_t code;
    } cases[] = {
        {OK, 'a', Gives::Plain, 'a'},
        {OK, '{', Gives::Plain, '{'},
        {OK, '\r', Gives::Plain, 13},
        {OK, '\n', Gives::Plain, 13},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_ENTER), Gives::Plain, 13},
        {OK, 127, Gives::Plain, 8},
        {OK, 8, Gives::Plain, 8},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_BACKSPACE), Gives::Plain, 8},
        {OK, 27, Gives::Plain, 27},
        {OK, '\t', Gives::Plain, 9},
        {OK, 3, Gives::Plain, 3},
        {OK, 0, Gives::None, 0},              // would read as the start of an extended key
        {OK, 0x00E9, Gives::Plain, 130},      // UTF-8 input maps to CP437
        {OK, 0x2502, Gives::Plain, 179},
        {OK, 0x1F600, Gives::None, 0},        // CP437 has no such character
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_F(1)), Gives::Extended, 59},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_F(10)), Gives::Extended, 68},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_F(11)), Gives::None, 0},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_UP), Gives::Extended, 72},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_DOWN), Gives::Extended, 80},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_LEFT), Gives::Extended, 75},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_RIGHT), Gives::Extended, 77},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_HOME), Gives::Extended, 71},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_END), Gives::Extended, 79},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_PPAGE), Gives::Extended, 73},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_NPAGE), Gives::Extended, 81},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_IC), Gives::Extended, 82},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_DC), Gives::Extended, 83},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_C3), Gives::Extended, 81},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_RESIZE), Gives::Resize, 0},
        {KEY_CODE_YES, static_cast<uint32_t>(KEY_MOUSE), Gives::None, 0},
        {ERR, 'a', Gives::None, 0},
    };
    for (const Case& c : cases) {
        const Codes got = CodesOf(DecodeTerminalKey(c.status, c.value));
        EXPECT_EQ(got.kind, c.kind) << "status " << c.status << " value " << c.value;
        EXPECT_EQ(got.code, c.code) << "status " << c.status << " value " << c.value;
    }
}

// ---------------------------------------------------------------- colours

TEST(TerminalColours, PcColoursInThe256ColourCubeAndAnsiOrder) {
    // Nearest cube and grey-ramp entries, never the themeable first 16.
    const int expected_256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    const int expected_ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) {
        EXPECT_EQ(Xterm256Of(PcPalette[pc]), expected_256[pc]) << "PC colour " << pc;
        EXPECT_EQ(AnsiOfPcColour(pc), expected_ansi[pc]) << "PC colour " << pc;
        EXPECT_EQ(NearestPcColour(PcPalette[pc]), pc);
    }
}

TEST(TerminalColours, PensAtEachDepth) {
    const uint32_t yellow = PcPalette[14], blue = PcPalette[1], grey = PcPalette[7], black = PcPalette[0];
    TermPen pen = PenFor(yellow, blue, ColourDepth::Direct);
    EXPECT_EQ(pen.fg, 0xFFFF55);
    EXPECT_EQ(pen.bg, 0x0000AA);
    pen = PenFor(yellow, blue, ColourDepth::Ansi16);
    EXPECT_EQ(pen.fg, 11);
    EXPECT_EQ(pen.bg, 4);
    EXPECT_FALSE(pen.bold);
    pen = PenFor(yellow, PcPalette[12], ColourDepth::Ansi8);   // bright colours: bold text, plain background
    EXPECT_EQ(pen.fg, 3);
    EXPECT_EQ(pen.bg, 1);
    EXPECT_TRUE(pen.bold);
    pen = PenFor(black, grey, ColourDepth::Mono);               // dark on light: reverse video
    EXPECT_TRUE(pen.reverse);
    EXPECT_FALSE(pen.bold);
    pen = PenFor(PcPalette[15], black, ColourDepth::Mono);
    EXPECT_FALSE(pen.reverse);
    EXPECT_TRUE(pen.bold);
    EXPECT_FALSE(PenFor(grey, black, ColourDepth::Mono).bold);
}

TEST(TerminalColours, AttributesOfColourAndMonochromeModes) {
    struct Case {
        uint8_t attribute;
        bool mono;
        CellLook look;
    } cases[] = {
        {0x1E, false, {14, 1, false, false}},
        {0x9F, false, {15, 1, false, true}},
        {0x07, true, {7, 0, false, false}},
        {0x0F, true, {15, 0, false, false}},
        {0x01, true, {7, 0, true, false}},    // underline
        {0x09, true, {15, 0, true, false}},
        {0x70, true, {0, 7, false, false}},   // reverse
        {0x00, true, {0, 0, false, false}},   // hidden
        {0x87, true, {7, 0, false, true}},
    };
    for (const Case& c : cases) {
        const CellLook look = LookOfAttribute(c.attribute, c.mono);
        EXPECT_EQ(look.fg, c.look.fg) << std::hex << int(c.attribute);
        EXPECT_EQ(look.bg, c.look.bg) << std::hex << int(c.attribute);
        EXPECT_EQ(look.underline, c.look.underline) << std::hex << int(c.attribute);
        EXPECT_EQ(look.blink, c.look.blink) << std::hex << int(c.attribute);
    }
}

// ---------------------------------------------------------------- braille picture

// A framebuffer-like image for the picture tests.
struct TestImage {
    int w, h;
    std::vector<uint8_t> pixels;
    TestImage(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height) {}
    void Set(int x, int y, uint8_t colour) { pixels[static_cast<size_t>(y) * w + x] = colour; }
    void HLine(int x0, int x1, int y, uint8_t colour) {
        for (int x = x0; x <= x1; ++x) Set(x, y, colour);
    }
    void VLine(int x, int y0, int y1, uint8_t colour) {
        for (int y = y0; y <= y1; ++y) Set(x, y, colour);
    }
    void Text(int x, int y, const char* text, uint8_t colour) {
        for (; *text; ++text, x += 8)
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    if (Font8x8[static_cast<uint8_t>(*text)][row] & (0x80 >> col)) Set(x + col, y + row, colour);
    }
    IndexedImage Image() const { return {w, h, pixels.data()}; }
};

std::vector<PictureCell> Cells(const TestImage& image, int cols, int rows, bool with_text = false) {
    std::vector<FoundGlyph> glyphs;
    if (with_text) FindTextGlyphs(image.Image(), &glyphs);
    std::vector<PictureCell> cells;
    BrailleCells(image.Image(), glyphs, cols, rows, &cells);
    return cells;
}

int DotsOf(const PictureCell& cell) {
    return cell.ch >= 0x2800 && cell.ch <= 0x28FF ? std::popcount(static_cast<unsigned>(cell.ch - 0x2800)) : 0;
}

TEST(TerminalPicture, OnePixelLinesSurviveTheReduction) {
    // 640 x 480 into 80 x 50 cells is 160 x 200 dots: 4 x 2.4 pixels a dot.
    TestImage image(640, 480);
    image.HLine(0, 639, 237, 15);
    image.VLine(333, 0, 479, 15);
    const std::vector<PictureCell> cells = Cells(image, 80, 50);
    ASSERT_EQ(cells.size(), 80u * 50u);
    const int line_row = 237 * 200 / 480 / 4, line_col = 333 * 160 / 640 / 2;
    for (int col = 0; col < 80; ++col) EXPECT_GT(DotsOf(cells[line_row * 80 + col]), 0) << "column " << col;
    for (int row = 0; row < 50; ++row) EXPECT_GT(DotsOf(cells[row * 80 + line_col]), 0) << "row " << row;
    int inked = 0;
    for (const PictureCell& cell : cells) inked += cell.ch != U' ';
    EXPECT_EQ(inked, 80 + 50 - 1);   // nothing else is drawn
    EXPECT_EQ(cells[line_row * 80 + 5].colour, 15);
}

TEST(TerminalPicture, EachPixelSetsTheDotOfItsBlock) {
    TestImage image(640, 480);
    image.Set(0, 0, 9);        // first dot of the first cell: dot 1
    image.Set(639, 479, 9);    // last dot of the last cell: dot 8
    image.Set(7, 3, 9);        // dot (1, 1) of cell 0: dot 5
    const std::vector<PictureCell> cells = Cells(image, 80, 50);
    EXPECT_EQ(cells[0].ch, U'\u2811');   // dots 1 and 5
    EXPECT_EQ(cells.back().ch, U'\u2880');
    EXPECT_EQ(cells.back().colour, 9);
    EXPECT_EQ(cells[1].ch, U' ');
}

TEST(TerminalPicture, EnlargingTakesTheNearestPixelAndColourIsTheMostFrequentInk) {
    TestImage image(4, 4);
    image.Set(0, 0, 2);
    image.Set(3, 3, 4);
    image.Set(3, 2, 4);
    // 4 x 4 pixels onto 4 x 2 cells: 8 x 8 dots, each pixel 2 x 2 dots.
    std::vector<PictureCell> cells = Cells(image, 4, 2);
    EXPECT_EQ(cells[0].ch, U'\u281B');   // dots 1, 2, 4, 5
    EXPECT_EQ(cells[0].colour, 2);
    EXPECT_EQ(cells[7].ch, U'\u28FF');   // pixels (3, 2) and (3, 3) fill the last cell
    EXPECT_EQ(cells[7].colour, 4);
    TestImage mixed(2, 4);
    mixed.Set(0, 0, 3);
    mixed.Set(1, 0, 5);
    mixed.Set(1, 1, 5);
    cells = Cells(mixed, 1, 1);
    EXPECT_EQ(cells[0].colour, 5);
}

TEST(TerminalPicture, FindsTextOfThe8x8FontAndLeavesLinesAlone) {
    TestImage image(640, 480);
    image.Text(91, 102, "1", 15);
    image.Text(132, 107, "0", 15);
    image.Text(0, 0, "New   Inputs", 7);
    image.HLine(90, 100, 110, 15);             // the lead under the "1", outside its cell
    image.Text(300, 300, "-_", 15);            // single strokes: could be any line
    image.Text(400, 300, "0", 15);
    image.VLine(404, 295, 310, 15);            // a wire through a digit: not text
    for (int x = 30; x < 640; x += 10) image.VLine(x, 330, 470, 7);   // a grid
    for (int y = 340; y < 470; y += 10) image.HLine(25, 639, y, 7);
    std::vector<FoundGlyph> found;
    FindTextGlyphs(image.Image(), &found);
    std::string text;
    for (const FoundGlyph& glyph : found)
        text += std::string(1, static_cast<char>(glyph.cp437)) + "@" + std::to_string(glyph.x_px) + "," +
                std::to_string(glyph.y_px) + " ";
    EXPECT_EQ(text, "N@0,0 e@8,0 w@16,0 I@48,0 n@56,0 p@64,0 u@72,0 t@80,0 s@88,0 1@91,102 0@132,107 ");
    ASSERT_GE(found.size(), 1u);
    EXPECT_EQ(found[0].colour, 7);
}

TEST(TerminalPicture, FoundTextShowsAsCharactersAndTakesItsCell) {
    TestImage image(640, 480);
    image.Text(91, 102, "1", 15);
    const std::vector<PictureCell> alone = Cells(image, 80, 50, true);
    // The "1" centred at (95, 106): dot (23, 44), cell (11, 11). Its ink
    // makes no dots, not even in cell 12 where its right part lies.
    EXPECT_EQ(alone[11 * 80 + 11], (PictureCell{U'1', 15, false}));
    int dots = 0;
    for (const PictureCell& cell : alone) dots += DotsOf(cell);
    EXPECT_EQ(dots, 0);
    // Other ink in its cell, outside the glyph (a lead): underlined.
    image.HLine(88, 90, 110, 14);
    const std::vector<PictureCell> with_lead = Cells(image, 80, 50, true);
    EXPECT_EQ(with_lead[11 * 80 + 11], (PictureCell{U'1', 15, true}));
}

// The characters of one row of cells, braille and blanks as spaces, with
// runs of spaces made one.
std::string WordsOfRow(const std::vector<PictureCell>& cells, int cols, int row) {
    std::string words;
    for (int col = 0; col < cols; ++col) {
        const char32_t ch = cells[static_cast<size_t>(row) * cols + col].ch;
        const char c = ch < 128 ? static_cast<char>(ch) : ' ';
        if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

TEST(TerminalPicture, TextIsLaidOutAsTextOneCellACharacterWhateverTheCellSize) {
    // 40 x 25 cells: 16 x 19.2 pixels each, room for two glyphs side by side.
    TestImage image(640, 480);
    image.Text(96, 96, "10", 15);      // both centres in cell (6, 5): the "0" takes the next cell
    image.Text(200, 200, "1", 15);
    image.Text(96, 300, "10", 15);     // the same, with a wire through the next cell: underlined
    image.VLine(120, 290, 320, 14);
    image.Text(0, 400, "10000000", 15);   // far denser than the cells: one cell each all the same
    std::vector<PictureCell> cells = Cells(image, 40, 25, true);
    EXPECT_EQ(cells[5 * 40 + 6].ch, U'1');
    EXPECT_EQ(cells[5 * 40 + 7].ch, U'0');
    EXPECT_EQ(cells[10 * 40 + 12].ch, U'1');              // the lone one is text
    EXPECT_EQ(cells[15 * 40 + 6], (PictureCell{U'1', 15, false}));
    EXPECT_EQ(cells[15 * 40 + 7], (PictureCell{U'0', 15, true}));
    EXPECT_EQ(WordsOfRow(cells, 40, 21), "10000000");
    EXPECT_GT(DotsOf(cells[16 * 40 + 7]), 0);             // the wire goes on below
    // The menu bar of the schematic at every terminal size: its words, as
    // far apart as the font has them where the cells have room, else every
    // run of blanks cut to the same length (80 columns of text on the 64
    // cells of 80 x 24: one blank each).
    TestImage menu(640, 480);
    const char* bar = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";
    menu.Text(0, 0, bar, 7);
    const std::string even = "New Inputs Alter Evaluate Clock Gates Show Truth File Quit";
    for (const auto& size : {std::pair{64, 24}, {80, 30}, {115, 43}, {160, 60}}) {
        cells = Cells(menu, size.first, size.second, true);
        std::string row;
        for (int col = 0; col < size.first; ++col) {
            const char32_t ch = cells[static_cast<size_t>(col)].ch;
            row += ch < 128 ? static_cast<char>(ch) : '?';
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        EXPECT_EQ(row, size.first < 80 ? even : bar) << size.first << " cells";
    }
}

// The braille pictures of graphics mode on the terminals of these sizes
// (the 4:3 area of cells FourByThreeCells gives where the font's cells
// are twice as tall as wide): 80 x 24, 80 x 50, 132 x 43 and 200 x 60.
const struct {
    int cols, rows;
} PictureSizes[] = {{64, 24}, {80, 30}, {115, 43}, {160, 60}};

// The dots of braille cells, (cols * 2) x (rows * 4), one byte each.
std::vector<uint8_t> DotsOfCells(const std::vector<PictureCell>& cells, int cols, int rows) {
    std::vector<uint8_t> dots(static_cast<size_t>(cols) * 2 * rows * 4, 0);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const char32_t ch = cells[static_cast<size_t>(row) * cols + col].ch;
            if (ch < 0x2800 || ch > 0x28FF) continue;
            const unsigned bits = static_cast<unsigned>(ch - 0x2800);
            const int bit_of[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 2; ++c)
                    if (bits >> bit_of[r][c] & 1) dots[static_cast<size_t>(row * 4 + r) * cols * 2 + col * 2 + c] = 1;
        }
    return dots;
}

// The braille cells of the framebuffer as the terminal draws them.
std::vector<PictureCell> CellsOfPicture(int cols, int rows) {
    const std::vector<uint8_t> pixels = Picture();
    const IndexedImage image{GraphMaxX() + 1, GraphMaxY() + 1, pixels.data()};
    std::vector<FoundGlyph> glyphs;
    FindTextGlyphs(image, &glyphs);
    std::vector<PictureCell> cells;
    BrailleCells(image, glyphs, cols, rows, &cells);
    return cells;
}

// The placement grid, lines every 10 pixels: where its lines would fall
// closer than four dots, only lines that carry their number are drawn,
// every two of them at least four dots apart, and each row of cells
// crossed by a line starts with its number.
TEST(TerminalPicture, TheGridKeepsItsLinesApartAndDrawsOnlyLabelledOnesWhereTheyWouldBlur) {
    for (const auto& size : PictureSizes) {
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        StartViewGraphics();
        GraphSetColour(7);
        PlaceDevices();   // no devices: the grid alone
        const std::vector<PictureCell> cells = CellsOfPicture(size.cols, size.rows);
        const std::vector<uint8_t> dots = DotsOfCells(cells, size.cols, size.rows);
        const int dots_x = size.cols * 2, dots_y = size.rows * 4;
        // Dot columns and rows that are lines: set over at least half the picture.
        std::vector<int> line_columns, line_rows;
        for (int x = 0; x < dots_x; ++x) {
            int set = 0;
            for (int y = 0; y < dots_y; ++y) set += dots[static_cast<size_t>(y) * dots_x + x];
            if (2 * set >= dots_y) line_columns.push_back(x);
        }
        for (int y = 0; y < dots_y; ++y) {
            int set = 0;
            for (int x = 0; x < dots_x; ++x) set += dots[static_cast<size_t>(y) * dots_x + x];
            if (2 * set >= dots_x) line_rows.push_back(y);
        }
        EXPECT_GE(line_columns.size(), 5u);
        EXPECT_GE(line_rows.size(), 5u);
        for (size_t n = 1; n < line_columns.size(); ++n)
            EXPECT_GE(line_columns[n] - line_columns[n - 1], 4) << "dot columns " << line_columns[n - 1] << ", " << line_columns[n];
        for (size_t n = 1; n < line_rows.size(); ++n)
            EXPECT_GE(line_rows[n] - line_rows[n - 1], 4) << "dot rows " << line_rows[n - 1] << ", " << line_rows[n] << "\n" << WordsOfRow(cells, size.cols, line_rows[n] / 4);
        for (const int y : line_rows) {
            const int row = y / 4;
            const std::string words = WordsOfRow(cells, size.cols, row);
            EXPECT_TRUE(!words.empty() && words[0] >= '1' && words[0] <= '9') << "row " << row << ": " << words;
        }
    }
}

// Each gate's symbol, at every size, is one connected line of dots (no
// piece of it apart, no solid blot), and the XOR is not the OR.
TEST(TerminalPicture, EachGateIsOneConnectedOutline) {
    const struct {
        const char* name;
        void (*draw)(int, int, int);
    } kinds[] = {{"AND", DrawAndSymbol},     {"OR", DrawOrSymbol},           {"NAND", DrawNandSymbol},
                 {"NOR", DrawNorSymbol},     {"XOR", DrawXorSymbol},         {"INVERTER", DrawInverterSymbol}};
    for (const auto& size : PictureSizes) {
        std::vector<uint8_t> or_dots;
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(size.cols) + " x " + std::to_string(size.rows));
            StartViewGraphics();
            GraphSetColour(15);
            kind.draw(250, 150, 2);
            const int dots_x = size.cols * 2, dots_y = size.rows * 4;
            const std::vector<uint8_t> dots = DotsOfCells(CellsOfPicture(size.cols, size.rows), size.cols, size.rows);
            if (std::string(kind.name) == "OR") or_dots = dots;
            if (std::string(kind.name) == "XOR") {
                EXPECT_NE(dots, or_dots);
            }
            // The pieces: 8-connected groups of dots; and solid 3 x 3 blocks.
            std::vector<uint8_t> seen(dots.size(), 0);
            int pieces = 0, solid = 0;
            for (int y = 0; y < dots_y; ++y)
                for (int x = 0; x < dots_x; ++x) {
                    const size_t at = static_cast<size_t>(y) * dots_x + x;
                    if (!dots[at]) continue;
                    bool full = x > 0 && y > 0 && x + 1 < dots_x && y + 1 < dots_y;
                    for (int dy = -1; dy <= 1 && full; ++dy)
                        for (int dx = -1; dx <= 1 && full; ++dx) full = dots[at + dy * dots_x + dx] != 0;
                    solid += full;
                    if (seen[at]) continue;
                    ++pieces;
                    std::vector<size_t> todo{at};
                    seen[at] = 1;
                    while (!todo.empty()) {
                        const size_t here = todo.back();
                        todo.pop_back();
                        const int hx = static_cast<int>(here % dots_x), hy = static_cast<int>(here / dots_x);
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int nx = hx + dx, ny = hy + dy;
                                if (nx < 0 || ny < 0 || nx >= dots_x || ny >= dots_y) continue;
                                const size_t next = static_cast<size_t>(ny) * dots_x + nx;
                                if (dots[next] && !seen[next]) {
                                    seen[next] = 1;
                                    todo.push_back(next);
                                }
                            }
                    }
                }
            EXPECT_EQ(pieces, 1);
            EXPECT_EQ(solid, 0);
        }
    }
}

// ---------------------------------------------------------------- sixel

// Decodes the sixel images SixelImage writes: palette indices, 255 where
// no colour painted a pixel.
std::vector<uint8_t> DecodeSixel(const std::string& data, int* w, int* h, std::vector<uint32_t>* palette) {
    size_t at = data.find('q');
    EXPECT_EQ(data.substr(0, 2), "\033P");
    EXPECT_EQ(data.substr(data.size() - 2), "\033\\");
    ++at;
    EXPECT_EQ(data[at], '"');
    int pan = 0, pad = 0;
    sscanf(data.c_str() + at, "\"%d;%d;%d;%d", &pan, &pad, w, h);
    EXPECT_EQ(pan, 1);
    EXPECT_EQ(pad, 1);
    while (at < data.size() && data[at] != '#') ++at;
    std::vector<uint8_t> pixels(static_cast<size_t>(*w) * *h, 255);
    palette->assign(256, 0xFFFFFFFF);
    int colour = 0, x = 0, band = 0;
    while (at < data.size() - 2) {
        const char c = data[at];
        if (c == '#') {
            int n = 0, mode = 0, r = 0, g = 0, b = 0, used = 0;
            if (sscanf(data.c_str() + at, "#%d;%d;%d;%d;%d%n", &n, &mode, &r, &g, &b, &used) == 5) {
                (*palette)[static_cast<size_t>(n)] = static_cast<uint32_t>((r * 255 + 50) / 100 << 16 | (g * 255 + 50) / 100 << 8 | (b * 255 + 50) / 100);
                at += static_cast<size_t>(used);
            } else {
                sscanf(data.c_str() + at, "#%d%n", &n, &used);
                colour = n;
                at += static_cast<size_t>(used);
            }
            continue;
        }
        int repeat = 1;
        if (c == '!') {
            int used = 0;
            sscanf(data.c_str() + at, "!%d%n", &repeat, &used);
            at += static_cast<size_t>(used);
        }
        const char s = data[at++];
        if (s == '$') {
            x = 0;
        } else if (s == '-') {
            x = 0;
            band += 6;
        } else {
            EXPECT_GE(s, '?');
            EXPECT_LE(s, '~');
            for (int i = 0; i < repeat; ++i, ++x)
                for (int k = 0; k < 6; ++k)
                    if (((s - 63) >> k) & 1) {
                        EXPECT_LT(x, *w);
                        EXPECT_LT(band + k, *h);
                        if (x < *w && band + k < *h) {
                            uint8_t& pixel = pixels[static_cast<size_t>(band + k) * *w + x];
                            EXPECT_EQ(pixel, 255) << "pixel painted twice";
                            pixel = static_cast<uint8_t>(colour);
                        }
                    }
        }
    }
    return pixels;
}

TEST(TerminalSixel, ImageDecodesToItsPixelsAndPalette) {
    TestImage image(37, 14);   // not a whole number of bands
    image.VLine(5, 0, 13, 4);
    image.HLine(0, 36, 13, 15);
    image.Set(36, 0, 1);
    std::vector<uint8_t> pixels = image.pixels;
    const std::string sixel = SixelImage(pixels, image.w, image.h, PcPalette, 16);
    EXPECT_NE(sixel.find("#15!37A$"), std::string::npos);   // a run is written once
    int w = 0, h = 0;
    std::vector<uint32_t> palette;
    EXPECT_EQ(DecodeSixel(sixel, &w, &h, &palette), pixels);
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 14);
    for (int colour : {0, 1, 4, 15})   // percentages: within a step of 2.55
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>(palette[static_cast<size_t>(colour)] >> shift & 0xFF),
                        static_cast<int>(PcPalette[colour] >> shift & 0xFF), 2)
                << "colour " << colour;
    EXPECT_EQ(palette[2], 0xFFFFFFFFu);   // colours not used are not defined
}

TEST(TerminalSixel, ScalingKeepsThinLinesAndTheFourByThreeShape) {
    TestImage image(640, 480);
    image.HLine(0, 639, 101, 15);
    image.VLine(333, 0, 479, 12);
    std::vector<uint8_t> scaled;
    ScaleIndexedImage(image.Image(), 213, 160, &scaled);
    ASSERT_EQ(scaled.size(), 213u * 160u);
    auto at = [&](int x, int y) { return scaled[static_cast<size_t>(y) * 213 + x]; };
    int col = -1, row = -1;   // where the lines went
    for (int x = 0; x < 213; ++x)
        if (at(x, 0)) col = x;
    for (int y = 0; y < 160; ++y)
        if (at(0, y)) row = y;
    ASSERT_GE(col, 0);
    ASSERT_GE(row, 0);
    for (int x = 0; x < 213; ++x) EXPECT_NE(at(x, row), 0) << "x " << x;
    for (int y = 0; y < 160; ++y) EXPECT_NE(at(col, y), 0) << "y " << y;
    EXPECT_EQ(at(0, row), 15);
    EXPECT_EQ(at(col, 0), 12);
    int inked = 0;
    for (uint8_t pixel : scaled) inked += pixel != 0;
    EXPECT_EQ(inked, 213 + 160 - 1);
    ScaleIndexedImage(image.Image(), 1280, 960, &scaled);
    EXPECT_EQ(scaled[static_cast<size_t>(203) * 1280 + 5], 15);    // enlarged: nearest pixel
    int w = 0, h = 0;
    FitFourByThree(640, 800, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    FitFourByThree(1000, 368, &w, &h);
    EXPECT_EQ(w, 490);
    EXPECT_EQ(h, 367);
    FitFourByThree(0, 300, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// ---------------------------------------------------------------- the terminal's answers

TEST(TerminalProbeAnswers, SixelFromDa1AndTheCellSize) {
    EXPECT_TRUE(Da1ListsSixel("\033[?62;4;22c"));
    EXPECT_TRUE(Da1ListsSixel("junk\033[?64;1;2;4c"));
    EXPECT_FALSE(Da1ListsSixel("\033[?1;2c"));        // tmux without sixel
    EXPECT_FALSE(Da1ListsSixel("\033[?64;14;42c"));   // 14 and 42 are not 4
    EXPECT_FALSE(Da1ListsSixel("\033[?62;4"));        // cut short
    EXPECT_FALSE(Da1ListsSixel(""));
    int w = 0, h = 0;
    EXPECT_TRUE(ParseCellSizeAnswer("\033[6;20;10t\033[?62c", &w, &h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    EXPECT_FALSE(ParseCellSizeAnswer("\033[?62;4c", &w, &h));
    EXPECT_FALSE(ParseCellSizeAnswer("\033[6;0;10t", &w, &h));
}

TEST(TerminalProbeAnswers, GraphicsAttributesAndTheQuestionsAsked) {
    int a = -1, b = -1;
    EXPECT_TRUE(ParseGraphicsAttribute("\033[?1;0;256S\033[?2;0;1000;1000S", 2, &a, &b));
    EXPECT_EQ(a, 1000);
    EXPECT_EQ(b, 1000);
    EXPECT_TRUE(ParseGraphicsAttribute("\033[?1;0;256S\033[?2;0;1000;1000S", 1, &a, &b));
    EXPECT_EQ(a, 256);
    EXPECT_FALSE(ParseGraphicsAttribute("\033[?2;3;0;0S", 2, &a, &b));     // status 3: failure
    EXPECT_FALSE(ParseGraphicsAttribute("\033[?2;0;1000;10", 2, &a, &b));   // cut short
    EXPECT_FALSE(ParseGraphicsAttribute("\033[?62;4c", 2, &a, &b));
    struct Case {
        const char* choice;
        const char* term;
        bool multiplexed;
        bool kitty, sixel_limits;
    } cases[] = {
        {"auto", "xterm-kitty", false, true, true},  {"auto", "tmux-256color", true, false, true},
        {"auto", "linux", false, false, true},       {"braille", "xterm-kitty", false, false, false},
        {"sixel", "xterm", false, false, true},      {"kitty", "xterm-kitty", false, false, false},
    };
    for (const Case& c : cases) {
        const ProbeQuestions got = QuestionsFor(c.choice, c.term, c.multiplexed);
        EXPECT_EQ(got.kitty, c.kitty) << c.choice << " " << c.term;
        EXPECT_EQ(got.sixel_limits, c.sixel_limits) << c.choice << " " << c.term;
    }
    // Fewer registers than colours: the nearest colour's register.
    std::vector<uint8_t> pixels = {0, 15, 12, 4, 15};
    std::vector<uint32_t> colours;
    FitToRegisters(&pixels, PcPalette, 16, 3, &colours);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 1, 2, 2, 1}));   // red (4) takes light red's (12)
    EXPECT_EQ(colours, (std::vector<uint32_t>{PcPalette[0], PcPalette[15], PcPalette[12]}));
}

TEST(TerminalProbeAnswers, KittyGraphicsAndTheChoiceOfPicture) {
    EXPECT_TRUE(AnswersKittyGraphics("\033_Gi=31;OK\033\\\033[?62;22c"));
    EXPECT_FALSE(AnswersKittyGraphics("\033_Gi=31;ENOTSUPPORTED:no\033\\\033[?62;22c"));
    EXPECT_FALSE(AnswersKittyGraphics("\033_Gi=31;OK"));   // cut short
    EXPECT_FALSE(AnswersKittyGraphics("\033[?62;4;22c"));
    TerminalProbe kitty, sixel, sixel_no_cell, sixel_no_limit, plain;
    kitty.kitty = sixel.sixel = sixel_no_cell.sixel = sixel_no_limit.sixel = true;
    kitty.sixel = true;
    sixel.cell_width_px = sixel_no_limit.cell_width_px = 8;
    sixel.cell_height_px = sixel_no_limit.cell_height_px = 16;
    sixel.sixel_max_width_px = sixel.sixel_max_height_px = 1000;
    struct Case {
        const char* choice;
        const TerminalProbe& probe;
        PictureKind want;
    } cases[] = {
        {"auto", kitty, PictureKind::Kitty},   {"auto", sixel, PictureKind::Sixel},
        {"auto", sixel_no_cell, PictureKind::Braille},   // sixel needs the cell size to fit its image
        {"auto", sixel_no_limit, PictureKind::Braille},  // and the terminal's largest picture
        {"auto", plain, PictureKind::Braille}, {"braille", kitty, PictureKind::Braille},
        {"sixel", plain, PictureKind::Sixel},  {"kitty", plain, PictureKind::Kitty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(PictureFor(c.choice, c.probe)), static_cast<int>(c.want)) << c.choice;
}

// ---------------------------------------------------------------- layout

TEST(TerminalLayout, TheLargestFourByThreeAreaOnTheRealCellsCentredAcrossFromTheTop) {
    struct Case {
        int cols, lines, cell_w, cell_h;
        CellArea want;
    } cases[] = {
        {80, 50, 0, 0, {0, 0, 80, 30}},       // no cell size told: 1:2 cells; from the first line down
        {80, 50, 8, 16, {0, 0, 80, 30}},
        {80, 24, 0, 0, {8, 0, 64, 24}},       // as tall as the terminal, centred across
        {200, 60, 0, 0, {20, 0, 160, 60}},
        {80, 25, 8, 8, {23, 0, 33, 25}},      // square cells
        {100, 40, 9, 20, {0, 0, 100, 34}},    // 900 pixels wide: 675 high, the nearest 34 rows
    };
    for (const Case& c : cases) {
        const CellArea got = FourByThreeCells(c.cols, c.lines, c.cell_w, c.cell_h);
        const std::string label = std::to_string(c.cols) + "x" + std::to_string(c.lines);
        EXPECT_EQ(got.col, c.want.col) << label;
        EXPECT_EQ(got.row, c.want.row) << label;
        EXPECT_EQ(got.cols, c.want.cols) << label;
        EXPECT_EQ(got.rows, c.want.rows) << label;
    }
}

TEST(TerminalLayout, AShortTerminalShowsTheRowsAroundTheCursor) {
    struct Case {
        int rows, lines, cursor_row, want_top;
    } cases[] = {
        {25, 24, 0, 0},  {25, 24, 23, 0},   // the menu bar on the first line
        {25, 24, 24, 1},                     // the cursor on the bottom row: the menu bar gives way
        {25, 25, 24, 0}, {25, 40, 24, 0},  {50, 24, 30, 7}, {50, 24, 49, 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextViewTop(c.rows, c.lines, c.cursor_row), c.want_top)
            << c.rows << " rows in " << c.lines << " lines, cursor on " << c.cursor_row;
    EXPECT_EQ(TextLinesNeeded(25), 24);
    EXPECT_EQ(TextLinesNeeded(50), 24);
}

// ---------------------------------------------------------------- kitty graphics

// The bytes of base64 text.
std::vector<uint8_t> FromBase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(digits, c);
        if (c == '=' || !at || !c) break;
        bits = bits << 6 | static_cast<uint32_t>(at - digits);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

// The control keys and the joined payload of the chunks of a kitty image.
struct KittyChunks {
    std::vector<std::string> controls;
    std::string payload;
};

KittyChunks SplitKitty(const std::string& sequence) {
    KittyChunks chunks;
    for (size_t at = sequence.find("\033_G"); at != std::string::npos; at = sequence.find("\033_G", at + 1)) {
        const size_t semicolon = sequence.find(';', at);
        const size_t end = sequence.find("\033\\", at);
        if (semicolon == std::string::npos || end == std::string::npos || semicolon > end) break;
        chunks.controls.push_back(sequence.substr(at + 3, semicolon - at - 3));
        const std::string data = sequence.substr(semicolon + 1, end - semicolon - 1);
        EXPECT_LE(data.size(), 4096u);
        chunks.payload += data;
    }
    return chunks;
}

TEST(TerminalKitty, AnImageDecodesToItsPixelsInChunksTheTerminalScalesIntoTheArea) {
    std::vector<uint32_t> pixels(640 * 480);
    uint32_t seed = 7;
    for (uint32_t& pixel : pixels) pixel = PcPalette[(seed = seed * 1103515245 + 12345) >> 28];   // hard to compress
    const std::string image = KittyImage(pixels, 640, 480, 80, 30);
    const KittyChunks chunks = SplitKitty(image);
    ASSERT_GT(chunks.controls.size(), 2u);
    EXPECT_EQ(chunks.controls.front(), "a=T,i=1,p=1,q=2,C=1,f=24,o=z,s=640,v=480,c=80,r=30,m=1");
    for (size_t i = 1; i + 1 < chunks.controls.size(); ++i) EXPECT_EQ(chunks.controls[i], "m=1");
    EXPECT_EQ(chunks.controls.back(), "m=0");
    const std::vector<uint8_t> packed = FromBase64(chunks.payload);
    std::vector<uint8_t> rgb(640 * 480 * 3);
    uLongf size = rgb.size();
    ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), packed.size()), Z_OK);
    ASSERT_EQ(size, rgb.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]), pixels[i]) << i;
    EXPECT_EQ(KittyImage(pixels, 0, 0, 80, 30), "");
}

TEST(TerminalStart, AdapterFitsTheTerminalAndRestoreStringsLoseTheirPadding) {
    EXPECT_STREQ(AdapterForTerminalLines(60), "vga");
    EXPECT_STREQ(AdapterForTerminalLines(50), "vga");
    EXPECT_STREQ(AdapterForTerminalLines(49), "ega");
    EXPECT_STREQ(AdapterForTerminalLines(43), "ega");
    EXPECT_STREQ(AdapterForTerminalLines(42), "ega64");
    EXPECT_STREQ(AdapterForTerminalLines(24), "ega64");
    EXPECT_EQ(WithoutPadding("\033[?1049l$<5>\033[?25h$<2/>"), "\033[?1049l\033[?25h");
    EXPECT_EQ(WithoutPadding(nullptr), "");
}

// ---------------------------------------------------------------- in a real terminal

std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool HaveTmux() {
    std::string out;
    return RunCommand("command -v tmux >/dev/null 2>&1", &out) == 0;
}

// A detached tmux session on a private server, running a plain shell in a
// pane of the given size, with the status line off so the pane is the
// whole window. The server goes away with the object.
class TmuxPane {
public:
    TmuxPane(int cols, int lines) {
        // The server's socket lives in the test's folder, so it goes with it.
        socket_ = dir_.File("tmux.socket");
        WriteFile(dir_.File("tmux.conf"), "set -g status off\nset -g default-terminal screen\n");
        // Recovery files go into the test's own folder.
        const std::string shell = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER -u SDL_RENDER_DRIVER "
                                  "XDG_STATE_HOME=" + dir_.File("state") + " PS1='$ ' /bin/sh";
        Tmux("-f " + Quoted(dir_.File("tmux.conf")) + " new-session -d -x " + std::to_string(cols) + " -y " +
             std::to_string(lines) + " " + Quoted(shell));
    }
    ~TmuxPane() { Tmux("kill-server"); }

    std::string Tmux(const std::string& args) const {
        std::string out;
        RunCommand("env -u TMUX LANG=C.UTF-8 tmux -u -S " + Quoted(socket_) + " " + args + " 2>&1", &out);
        return out;
    }
    // Types a command line into the shell.
    void Type(const std::string& text) const { Tmux("send-keys -l " + Quoted(text) + " \\; send-keys Enter"); }
    void Keys(const std::string& keys) const { Tmux("send-keys " + keys); }
    std::string Screen() const { return Tmux("capture-pane -p"); }
    // Row `row` (from 1) of the screen; "" past its end.
    std::string Row(int row) const { return LineOf(Screen(), row); }
    std::string Flags() const { return Tmux("display -p '#{alternate_on} #{cursor_flag}'"); }
    // Waits (a bounded poll) until the screen satisfies what; false on timeout.
    bool WaitFor(const std::function<bool(const std::string&)>& what, int timeout_ms = 20000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < deadline) {
            if (what(Screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    bool WaitForText(const std::string& text, int timeout_ms = 20000) const {
        return WaitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout_ms);
    }
    // Runs korvane from the shell, noting its process id and, afterwards,
    // its status and whether the terminal modes are as they were.
    void StartKorvane(const std::string& args) const {
        Type("stty -g > " + dir_.File("before") + "; sh -c 'echo $$ > " + dir_.File("pid") + "; exec " KORVANE_BINARY " " +
             args + "'; echo status=$?; stty -g > " + dir_.File("after") + "; cmp -s " + dir_.File("before") + " " +
             dir_.File("after") + " && echo modes-restored");
    }
    std::string KorvanePid() const {
        std::string pid = ReadFile(dir_.File("pid"));
        while (!pid.empty() && pid.back() == '\n') pid.pop_back();
        return pid;
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string socket_;
};

const std::string MenuBar = "New   Inputs   Alter   Evaluate   Clock   Gates   Show   Truth    File   Quit";

#define SKIP_WITHOUT_TMUX() \
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed: the terminal front-end is not run in a terminal"

TEST(TerminalInTmux, StartsByItselfAndRunsASessionAtEightyByFifty) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    pane.StartKorvane("");   // --display auto, no DISPLAY, a terminal
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    EXPECT_EQ(pane.Flags(), "1 1\n");   // on the alternate screen, the console's cursor shown
    pane.Keys("h");
    ASSERT_TRUE(pane.WaitForText("No Help for this revision.")) << pane.Screen();
    pane.Keys("q");
    ASSERT_TRUE(pane.WaitForText("Return to DOS? (Y/N)")) << pane.Screen();
    pane.Keys("y");
    ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
    EXPECT_TRUE(pane.WaitForText("modes-restored")) << pane.Screen();
    EXPECT_EQ(pane.Screen().find(MenuBar), std::string::npos);   // the shell's own screen is back
    EXPECT_EQ(pane.Flags(), "0 1\n");
    // Why there was no window stays on the shell's screen, in one line
    // (joined where the pane wrapped it).
    const std::string screen = pane.Tmux("capture-pane -p -J");
    const size_t said = screen.find("korvane: no window (");
    ASSERT_NE(said, std::string::npos) << screen;
    EXPECT_NE(screen.substr(said, screen.find('\n', said) - said).find("); using the terminal"), std::string::npos) << screen;
}

// tmux keeps the kitty graphics query for itself and would take it as the
// pane's title: Korvane asks nothing tmux does not pass on, with every
// choice of picture, and the title stays as it was.
TEST(TerminalInTmux, ThePaneTitleStaysWhateverThePicture) {
    SKIP_WITHOUT_TMUX();
    for (const char* picture : {"auto", "braille", "sixel"}) {
        TmuxPane pane(80, 50);
        pane.Tmux("select-pane -T korvane-title");
        ASSERT_EQ(pane.Tmux("display -p '#{pane_title}'"), "korvane-title\n");
        pane.StartKorvane(std::string("--display terminal --picture ") + picture);
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << picture << "\n" << pane.Screen();
        EXPECT_EQ(pane.Tmux("display -p '#{pane_title}'"), "korvane-title\n") << picture;
        pane.Keys("q y");
        EXPECT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
        EXPECT_EQ(pane.Tmux("display -p '#{pane_title}'"), "korvane-title\n") << picture;
    }
}

TEST(TerminalInTmux, SigtermGivesTheTerminalBack) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    pane.StartKorvane("--display terminal");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Keys("a");   // a pop-up open: other colours on the screen
    ASSERT_TRUE(pane.WaitForText("\u250C Alter \u2500")) << pane.Screen();
    std::string out;
    ASSERT_EQ(RunCommand("kill -TERM " + pane.KorvanePid(), &out), 0);
    ASSERT_TRUE(pane.WaitForText("status=143")) << pane.Screen();
    EXPECT_TRUE(pane.WaitForText("modes-restored")) << pane.Screen();
    EXPECT_EQ(pane.Screen().find("Alter"), std::string::npos);
    EXPECT_EQ(pane.Flags(), "0 1\n");
}

// The state of the process pid as /proc shows it: "T" when stopped.
std::string ProcessState(const std::string& pid) {
    std::string out;
    RunCommand("sed -n 's/^State:[[:space:]]*\\(.\\).*/\\1/p' /proc/" + pid + "/status", &out);
    return out.substr(0, 1);
}

// Ctrl+Z gives the terminal back and stops Korvane, as every full-screen
// program does; fg takes the screen again, drawn anew, and it goes on.
// A SIGTSTP sent from elsewhere does the same.
TEST(TerminalInTmux, CtrlZGivesTheTerminalBackAndStopsAndFgTakesItAgain) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    pane.Type("set -m");   // job control in the pane's shell
    pane.StartKorvane("--display terminal");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    for (const char* how : {"Ctrl+Z", "SIGTSTP"}) {
        SCOPED_TRACE(how);
        pane.Keys("a");   // a pop-up open, to be drawn again after fg
        ASSERT_TRUE(pane.WaitForText("\u250C Alter \u2500")) << pane.Screen();
        if (std::string(how) == "Ctrl+Z") {
            pane.Keys("C-z");
        } else {
            std::string out;
            ASSERT_EQ(RunCommand("kill -TSTP " + pane.KorvanePid(), &out), 0);
        }
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return ProcessState(pane.KorvanePid()) == "T"; }))
            << pane.Screen();
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Flags() == "0 1\n"; })) << "the shell's screen is back";
        EXPECT_EQ(pane.Screen().find("Alter"), std::string::npos) << pane.Screen();
        pane.Type("clear; fg");
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) {
            return pane.Row(1).rfind("New   Inputs \u250C Alter \u2500", 0) == 0 && pane.Row(3).find("Gate") != std::string::npos;
        })) << pane.Screen();
        EXPECT_EQ(pane.Flags(), "1 1\n");
        pane.Keys("q");   // the Alter menu's Quit: keys reach the program again
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    }
    pane.Keys("h");   // keys still reach the program
    ASSERT_TRUE(pane.WaitForText("No Help for this revision.")) << pane.Screen();
    pane.Keys("q");
    ASSERT_TRUE(pane.WaitForText("Return to DOS? (Y/N)")) << pane.Screen();
    pane.Keys("y");
    EXPECT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Flags() == "0 1\n"; })) << pane.Screen();
}

// The names in a folder, sorted; none when it is not there.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::string out;
    RunCommand("ls -A " + Quoted(folder) + " 2>/dev/null", &out);
    std::vector<std::string> names;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) names.push_back(out.substr(at, end - at));
    return names;
}

// A changed circuit outlives a SIGTERM, a SIGQUIT (which then ends the
// process as it asks, with its core dump where allowed) and the end of its
// terminal in a recovery file that holds what Save writes; a confirmed
// quit leaves none.
TEST(TerminalInTmux, SigtermSigquitAndHangUpKeepAChangedCircuitAndAConfirmedQuitDoesNot) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    const std::string half_adder[] = {"n2", "2", "2", "5", "2", "0", "1", "0", "2", "1", "2", "0", "1", "0", "2", "1", "2"};
    const std::string folder = pane.dir().File("state/korvane");
    const std::string err = pane.dir().File("err");
    // What Save writes for the circuit: a headless run saves it.
    std::string keys;
    for (const std::string& line : half_adder) keys += line + "\n";
    WriteFile(pane.dir().File("keys"), keys + "fsH\nqy");
    std::string out;
    ASSERT_EQ(RunCommand("cd " + Quoted(pane.dir().path()) + " && " KORVANE_BINARY " --display headless --keys keys", &out), 0);
    const std::string saved = ReadFile(pane.dir().File("H.KVN"));
    ASSERT_FALSE(saved.empty());

    for (const char* end : {"quit", "SIGTERM", "SIGQUIT", "hang-up"}) {
        pane.Type("clear; ulimit -c 0");   // no core file left in the test's folder
        pane.StartKorvane("--display terminal 2>" + err);
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
        for (const std::string& line : half_adder) pane.Type(line);
        pane.Keys("h");   // the circuit is built once Help has answered
        ASSERT_TRUE(pane.WaitForText("No Help for this revision.")) << pane.Screen();
        if (std::string(end) == "quit") {
            pane.Keys("q");
            ASSERT_TRUE(pane.WaitForText("Return to DOS? (Y/N)")) << pane.Screen();
            pane.Keys("y");
            ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
            EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
            EXPECT_EQ(ReadFile(err), "");
        } else if (std::string(end) == "hang-up") {
            // The terminal goes away: the server and its pane end.
            const std::vector<std::string> before = NamesIn(folder);
            pane.Tmux("kill-server");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (NamesIn(folder).size() == before.size() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::vector<std::string> names = NamesIn(folder);
            ASSERT_EQ(names.size(), before.size() + 1);
            for (const std::string& name : names)
                EXPECT_EQ(ReadFile(folder + "/" + name), saved) << name;
        } else {
            const bool quit = std::string(end) == "SIGQUIT";
            const std::vector<std::string> before = NamesIn(folder);
            ASSERT_EQ(RunCommand(std::string("kill -") + (quit ? "QUIT " : "TERM ") + pane.KorvanePid(), &out), 0);
            ASSERT_TRUE(pane.WaitForText(quit ? "status=131" : "status=143")) << pane.Screen();
            EXPECT_TRUE(pane.WaitForText("modes-restored")) << pane.Screen();
            const std::vector<std::string> names = NamesIn(folder);
            ASSERT_EQ(names.size(), before.size() + 1);
            std::string added;
            for (const std::string& name : names)
                if (std::find(before.begin(), before.end(), name) == before.end()) added = name;
            EXPECT_EQ(ReadFile(folder + "/" + added), saved);
            EXPECT_EQ(ReadFile(err), "korvane: the circuit was not saved; it is kept in " + folder + "/" + added + "\n");
        }
    }
}

TEST(TerminalInTmux, TheLastWordsOfTheProgramStayAfterTheAlternateScreenGoes) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    pane.StartKorvane("--display terminal --adapter none");
    ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
    EXPECT_NE(pane.Screen().find("No graphics card detected!\nstatus=0"), std::string::npos) << pane.Screen();
    EXPECT_EQ(pane.Flags(), "0 1\n");
}

TEST(TerminalInTmux, TooSmallATerminalShowsTheSizeItNeedsUntilResized) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 23);
    pane.StartKorvane("--display terminal");
    ASSERT_TRUE(pane.WaitForText("Korvane needs a terminal of at least 80 x 24 characters.")) << pane.Screen();
    EXPECT_TRUE(pane.WaitForText("This one is 80 x 23.")) << pane.Screen();
    pane.Tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Tmux("resize-window -x 70 -y 25");
    ASSERT_TRUE(pane.WaitForText("This one is 70 x 25.")) << pane.Screen();
    // A larger terminal shows the text screen centred.
    pane.Tmux("resize-window -x 90 -y 30");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(3) == "     " + MenuBar; })) << pane.Screen();
    pane.Keys("q y");
    EXPECT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
}

// The prompts of the New dialogue for a half adder, in the order it asks
// them, with the answer typed to each: two inputs, two outputs, an XOR and
// an AND on inputs 1 and 2, the XOR on output 1 and the AND on output 2.
struct PromptAnswer {
    const char* prompt;
    const char* answer;
};
const PromptAnswer HalfAdderDialogue[] = {
    {"Enter maximum number of circuit inputs:", "2"},  {"Enter maximum number of circuit outputs:", "2"},
    {"Enter maximum number of devices:", "2"},         {"Enter the type of gate:", "5"},
    {"Enter the number of Inputs:", "2"},              {"Enter device number:", "0"},
    {"Enter input number (0 for clock):", "1"},        {"Enter device number:", "0"},
    {"Enter input number (0 for clock):", "2"},        {"Enter the type of gate:", "1"},
    {"Enter the number of Inputs:", "2"},              {"Enter device number:", "0"},
    {"Enter input number (0 for clock):", "1"},        {"Enter device number:", "0"},
    {"Enter input number (0 for clock):", "2"},        {"Enter device number:", "1"},
    {"Enter device number:", "2"},
};

TEST(TerminalInTmux, EightyByTwentyFourShowsTheMenuBarAndEveryPromptOfTheNewDialogue) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 24);
    pane.StartKorvane("--display terminal");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Keys("n");
    for (const PromptAnswer& step : HalfAdderDialogue) {
        // The prompt ends its line; the answer is typed on the cursor's line below it.
        ASSERT_TRUE(pane.WaitFor([&](const std::string& screen) {
            const int cursor_row = std::atoi(pane.Tmux("display -p '#{cursor_y}'").c_str());   // 0-based
            return LineOf(screen, cursor_row).rfind(step.prompt, 0) == 0 && LineOf(screen, cursor_row + 1).empty();
        })) << step.prompt << "\n" << pane.Screen();
        pane.Tmux(std::string("send-keys -l ") + step.answer + " \\; send-keys Enter");
    }
    pane.Keys("q");
    ASSERT_TRUE(pane.WaitForText("Return to DOS? (Y/N)")) << pane.Screen();
    pane.Keys("y");
    EXPECT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
}

// The characters of UTF-8 text.
std::u32string Utf32Of(const std::string& text) {
    std::u32string out;
    for (size_t at = 0; at < text.size();) out += NextUtf8CodePoint(text.c_str(), &at);
    return out;
}

bool HasBraille(const std::string& screen) {
    for (char32_t ch : Utf32Of(screen))
        if (ch > 0x2800 && ch <= 0x28FF) return true;
    return false;
}

// The braille dots of a captured screen, 2 x 4 to a cell; characters
// other than braille make none.
struct DotGrid {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> dots;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && dots[static_cast<size_t>(y) * w + x]; }
};

DotGrid DotsOfScreen(const std::string& screen, int cols, int lines) {
    DotGrid grid;
    grid.w = cols * 2;
    grid.h = lines * 4;
    grid.dots.assign(static_cast<size_t>(grid.w) * grid.h, 0);
    for (int row = 0; row < lines; ++row) {
        const std::u32string line = Utf32Of(LineOf(screen, row + 1));
        for (int col = 0; col < static_cast<int>(line.size()) && col < cols; ++col) {
            const char32_t ch = line[static_cast<size_t>(col)];
            if (ch < 0x2800 || ch > 0x28FF) continue;
            const unsigned bits = ch - 0x2800;
            for (int dot_row = 0; dot_row < 4; ++dot_row)
                for (int dot_col = 0; dot_col < 2; ++dot_col) {
                    const int bit = dot_row < 3 ? dot_col * 3 + dot_row : 6 + dot_col;
                    if (bits >> bit & 1) grid.dots[static_cast<size_t>(row * 4 + dot_row) * grid.w + col * 2 + dot_col] = 1;
                }
        }
    }
    return grid;
}

// The 8-connected groups of dots inside [x0, x1) x [y0, y1), and the box
// around all of them.
int DotGroups(const DotGrid& grid, int x0, int y0, int x1, int y1, int box[4]) {
    std::vector<uint8_t> seen(grid.dots.size());
    int groups = 0;
    box[0] = x1, box[1] = y1, box[2] = x0, box[3] = y0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!grid.At(x, y) || seen[static_cast<size_t>(y) * grid.w + x]) continue;
            ++groups;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<size_t>(y) * grid.w + x] = 1;
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px + 1), box[3] = std::max(box[3], py + 1);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < x0 || ny < y0 || nx >= x1 || ny >= y1 || !grid.At(nx, ny)) continue;
                        if (seen[static_cast<size_t>(ny) * grid.w + nx]) continue;
                        seen[static_cast<size_t>(ny) * grid.w + nx] = 1;
                        todo.push_back({nx, ny});
                    }
            }
        }
    return groups;
}

// The box [x0, y0, x1, y1) of the ink (leads included) of a symbol drawn alone at (250, y)
// on the VGA screen.
void SymbolBox(void (*draw)(int, int, int), int y, int box[4]) {
    StartViewGraphics("vga");
    draw(250, y, 2);
    box[0] = 640, box[1] = 480, box[2] = 0, box[3] = 0;
    for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px)
            if (PixelAt(px, py)) {
                box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
                box[2] = std::max(box[2], px + 1), box[3] = std::max(box[3], py + 1);
            }
}

// The half adder's schematic at 80 x 50 with no cell size told (1:2 cells):
// the 4:3 picture takes 80 x 30 cells, so each braille dot is 4 x 4 pixels
// of the screen, and each gate keeps its outline and its shape.
TEST(TerminalInTmux, TheSchematicKeepsItsShapeOnTwoByOneCells) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    pane.StartKorvane("--display terminal");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Keys("n");
    for (const PromptAnswer& step : HalfAdderDialogue)
        pane.Tmux(std::string("send-keys -l ") + step.answer + " \\; send-keys Enter");
    pane.Keys("i 1 1 e s");
    for (const char* answer : {"250", "150", "250", "250"})
        pane.Tmux(std::string("send-keys -l ") + answer + " \\; send-keys Enter");
    // The schematic is up when the menu bar is back over braille; the placement
    // grid before it is braille too, and a busy machine can hold it a while.
    ASSERT_TRUE(pane.WaitFor([&](const std::string& now) { return LineOf(now, 1) == MenuBar && HasBraille(now); }))
        << pane.Screen();
    const CellArea area = FourByThreeCells(80, 50, 0, 0);
    struct Gate {
        const char* name;
        void (*draw)(int, int, int);
        int y;
    } gates[] = {{"XOR", DrawXorSymbol, 150}, {"AND", DrawAndSymbol, 250}};
    // What `screen` shows of a gate: the groups of dots around its outline,
    // and the ratio of their width to height against the symbol's.
    struct Shape {
        int groups;
        double ratio;
        std::string size;
    };
    auto shape_of = [&area](const std::string& screen, const Gate& gate) {
        const DotGrid grid = DotsOfScreen(screen, 80, 50);
        int px[4];
        SymbolBox(gate.draw, gate.y, px);
        px[0] += LeadLength_px;   // the outline: the body without its input and output leads
        px[2] -= LeadLength_px;
        // The dots that the symbol's pixels fall in (4 x 4 pixels a dot).
        const int x0 = area.col * 2 + px[0] / 4, y0 = area.row * 4 + px[1] / 4;
        const int x1 = area.col * 2 + (px[2] - 1) / 4 + 1, y1 = area.row * 4 + (px[3] - 1) / 4 + 1;
        int box[4];
        Shape shape;
        shape.groups = DotGroups(grid, x0 - 1, y0 - 1, x1 + 1, y1 + 1, box);
        DotGroups(grid, x0, y0, x1, y1, box);
        const double want = static_cast<double>(px[2] - px[0]) / (px[3] - px[1]);
        shape.ratio = box[3] > box[1] ? static_cast<double>(box[2] - box[0]) / (box[3] - box[1]) / want : 0;
        shape.size = std::to_string(box[2] - box[0]) + " x " + std::to_string(box[3] - box[1]) + " dots for " +
                     std::to_string(px[2] - px[0]) + " x " + std::to_string(px[3] - px[1]) + " pixels";
        return shape;
    };
    auto kept = [](const Shape& shape) { return shape.groups == 1 && shape.ratio > 0.85 && shape.ratio < 1.15; };
    // Waits until both gates are drawn in their shapes; on a timeout the
    // checks below say what the last screen showed.
    std::string screen;
    pane.WaitFor([&](const std::string& now) {
        screen = now;
        for (const Gate& gate : gates)
            if (!kept(shape_of(now, gate))) return false;
        return true;
    });
    for (int row = 32; row <= 50; ++row) EXPECT_EQ(LineOf(screen, row), "") << "row " << row << "\n" << screen;
    for (const Gate& gate : gates) {
        const Shape shape = shape_of(screen, gate);
        EXPECT_EQ(shape.groups, 1) << gate.name << "\n" << screen;
        EXPECT_NEAR(shape.ratio, 1.0, 0.15) << gate.name << ": " << shape.size;
    }
    pane.Keys("Escape");
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Keys("q y");
    EXPECT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
}

// A row of the screen with its runs of blanks made one and its ends trimmed.
std::string WordsOf(const std::string& row) {
    std::string words;
    for (char c : row)
        if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

// Text that the graphics library draws reads as it is on the braille
// picture, whatever the terminal's size: the placement prompt and the
// digits typed, without dots among them nor blanks inside words, and the
// menu bar's words on the first line.
// The runs of blanks between the words of a row of the screen.
std::vector<int> BlanksBetweenWords(const std::string& row) {
    std::vector<int> gaps;
    size_t at = row.find_first_not_of(' ');
    while (at != std::string::npos) {
        const size_t blank = row.find(' ', at);
        if (blank == std::string::npos) break;
        at = row.find_first_not_of(' ', blank);
        if (at != std::string::npos) gaps.push_back(static_cast<int>(at - blank));
    }
    return gaps;
}

TEST(TerminalInTmux, TextInGraphicsModeReadsAsItIsAtEverySize) {
    SKIP_WITHOUT_TMUX();
    const std::string menu_words = "New Inputs Alter Evaluate Clock Gates Show Truth File Quit";
    const std::vector<int> font_gaps = {3, 3, 3, 3, 3, 3, 3, 4, 3};   // as the program writes the menu bar
    for (const auto& [cols, lines] : {std::pair{80, 24}, std::pair{80, 50}, std::pair{132, 43}, std::pair{200, 60}}) {
        const std::string size = std::to_string(cols) + " x " + std::to_string(lines);
        TmuxPane pane(cols, lines);
        pane.StartKorvane("--display terminal --picture braille");
        ASSERT_TRUE(pane.WaitForText("New   Inputs")) << size << "\n" << pane.Screen();
        pane.Keys("n");
        for (const PromptAnswer& step : HalfAdderDialogue)
            pane.Tmux(std::string("send-keys -l ") + step.answer + " \\; send-keys Enter");
        pane.Keys("i 1 1 e s");
        ASSERT_TRUE(pane.WaitForText("Enter X coordinate:")) << size << "\n" << pane.Screen();
        pane.Tmux("send-keys -l 250");
        ASSERT_TRUE(pane.WaitForText("Enter X coordinate: 250")) << size << "\n" << pane.Screen();
        // The line and the blank after it are free of the grid's dots.
        const std::string prompt_row = WordsOf(pane.Row(1)) + " ";
        EXPECT_EQ(prompt_row.rfind("Enter X coordinate: 250 ", 0), 0u) << size << "\n" << pane.Screen();
        pane.Keys("Enter");
        ASSERT_TRUE(pane.WaitForText("Enter Y coordinate:")) << size << "\n" << pane.Screen();
        pane.Tmux("send-keys -l 150");
        ASSERT_TRUE(pane.WaitForText("Enter Y coordinate: 150")) << size << "\n" << pane.Screen();
        pane.Keys("Enter");
        for (const char* answer : {"250", "250"}) pane.Tmux(std::string("send-keys -l ") + answer + " \\; send-keys Enter");
        // The schematic: its menu bar on the first line, every word whole.
        ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return WordsOf(pane.Row(1)) == menu_words; }))
            << size << "\n" << pane.Screen();
        EXPECT_FALSE(HasBraille(pane.Row(1))) << size;
        // Its words as far apart as written, or every run of blanks cut to
        // the same length where the picture is narrower than the text.
        const std::vector<int> gaps = BlanksBetweenWords(pane.Row(1));
        ASSERT_EQ(gaps.size(), font_gaps.size()) << size << ": " << pane.Row(1);
        const int longest = *std::max_element(gaps.begin(), gaps.end());
        for (size_t n = 0; n < gaps.size(); ++n)
            EXPECT_EQ(gaps[n], std::min(font_gaps[n], longest)) << size << ", gap " << n << ": " << pane.Row(1);
        pane.Keys("Escape");
        ASSERT_TRUE(pane.WaitForText("Circuit Outputs")) << size << "\n" << pane.Screen();
        pane.Keys("q y");
        EXPECT_TRUE(pane.WaitForText("status=0")) << size << "\n" << pane.Screen();
    }
}

TEST(TerminalInTmux, FortyThreeLinesTakeTheEgaTextScreenAndKeysAreRecorded) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 43);
    const std::string record = pane.dir().File("keys.txt");
    pane.StartKorvane("--display terminal --record " + record);
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    pane.Keys("h Up F1 Escape PageDown");
    pane.Tmux("send-keys -l '\u00e9{'");
    pane.Keys("BSpace q");
    ASSERT_TRUE(pane.WaitForText("Return to DOS?")) << pane.Screen();
    pane.Keys("y");
    ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
    EXPECT_EQ(ReadFile(record), "h{Up}{F1}{Esc}{PgDn}\u00e9{{{Backspace}qy");
}

// The text screen that the key script `keys` leaves headless, the program
// then waiting for its next key (status 124: the script ran out).
std::string ReplayedScreen(const std::string& keys) {
    const std::string screen = keys + ".screen";
    std::string out;
    EXPECT_EQ(RunCommand(std::string(KORVANE_BINARY) + " --display headless --keys " + keys + " --screen " + screen +
                             " 2>/dev/null",
                         &out),
              124)
        << keys;
    return ReadFile(screen);
}

// A session typed into the terminal and recorded replays headless to the
// very same text screen: the record holds every key, in order.
TEST(TerminalInTmux, ARecordedSessionReplaysHeadlessToTheSameScreen) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(80, 50);
    const std::string record = pane.dir().File("session.keys");
    pane.StartKorvane("--display terminal --record " + record);
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    // New: 2 inputs, 1 output, one AND on inputs 1 and 2; a typo mended
    // with Backspace; then inputs 1 1, Evaluate, Gates and Truth.
    pane.Keys("n");
    for (const char* answer : {"2", "1", "1", "1", "23", "0", "1", "0", "2", "1"}) {
        pane.Tmux(std::string("send-keys -l ") + answer + (std::string(answer) == "23" ? " \\; send-keys BSpace" : "") +
                  " \\; send-keys Enter");
    }
    pane.Keys("i 1 1 e g t");
    // Every key is in the record once the keyboard buffer took the last;
    // replayed headless, the record gives the screen the pane must come to
    // when the program waits for its next key.
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return ReadFile(record).ends_with("egt"); })) << ReadFile(record);
    const std::string typed = ReadFile(record);
    WriteFile(pane.dir().File("replay.keys"), typed);
    const std::string replayed = ReplayedScreen(pane.dir().File("replay.keys"));
    ASSERT_NE(replayed.find("Inputs: 11 Outputs: 1"), std::string::npos) << replayed;
    EXPECT_TRUE(pane.WaitFor([&](const std::string& now) { return now == replayed; }))
        << "the pane:\n" << pane.Screen() << "the replay:\n" << replayed;
    pane.Keys("q y");
    ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();
    // The record ends with the quit, after the keys replayed.
    EXPECT_EQ(ReadFile(record), typed + "qy");
}

// One key typed by a person: text (typed as it stands) or a named key, by
// its name for tmux and its SDL key code for the window.
struct TypedKey {
    const char* text;
    const char* tmux_key;
    SDL_Keycode sdl_key;
};

// Every named key, a character beyond ASCII and "{", then the New dialogue
// of the session above with a typo mended, inputs, Evaluate, Gates, Truth.
std::vector<TypedKey> SessionKeys() {
    std::vector<TypedKey> keys = {
        {"h", nullptr, 0},           {nullptr, "Up", SDLK_UP},       {nullptr, "Down", SDLK_DOWN},
        {nullptr, "Left", SDLK_LEFT}, {nullptr, "Right", SDLK_RIGHT}, {nullptr, "Home", SDLK_HOME},
        {nullptr, "End", SDLK_END},  {nullptr, "PageUp", SDLK_PAGEUP}, {nullptr, "PageDown", SDLK_PAGEDOWN},
        {nullptr, "IC", SDLK_INSERT}, {nullptr, "DC", SDLK_DELETE},   {nullptr, "F1", SDLK_F1},
        {nullptr, "F9", SDLK_F9},    {nullptr, "F10", SDLK_F10},     {nullptr, "Escape", SDLK_ESCAPE},
        {nullptr, "Tab", SDLK_TAB},  {"\u00e9{ ", nullptr, 0},        {"n", nullptr, 0},
    };
    for (const char* answer : {"2", "1", "1", "1", "23", "0", "1", "0", "2", "1"}) {
        keys.push_back({answer, nullptr, 0});
        if (std::string(answer) == "23") keys.push_back({nullptr, "BSpace", SDLK_BACKSPACE});
        keys.push_back({nullptr, "Enter", SDLK_RETURN});
    }
    keys.push_back({"i11egt", nullptr, 0});
    return keys;
}

// The window front-end in this process draws on SDL's offscreen display
// with its own software drawing (no OpenGL emulation) and no sound device.
void UseOffscreenWindows() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

// Types keys into the window front-end, started in this process on SDL's
// offscreen display with --record, and takes them out of the machine's
// keyboard buffer as the program would. The record is closed at the end.
void TypeIntoTheWindow(const std::vector<TypedKey>& keys, const std::string& record) {
    UseOffscreenWindows();
    Options options;
    options.display = DisplayChoice::Window;
    options.record = record;
    std::string why;
    const FrontendOps* ops = StartWindowFrontend(&options, &why);
    ASSERT_NE(ops, nullptr) << why;
    PowerOn(FindAdapter("vga"), ops);
    for (const TypedKey& key : keys) {
        SDL_Event event{};
        if (key.text) {
            event.type = SDL_TEXTINPUT;
            std::strncpy(event.text.text, key.text, sizeof event.text.text - 1);
        } else {
            event.type = SDL_KEYDOWN;
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = key.sdl_key;
            event.key.keysym.scancode = SDL_GetScancodeFromKey(key.sdl_key);
        }
        SDL_PushEvent(&event);
        ops->poll_input(0);
        while (MachineKeyWaiting()) MachinePopKey();
    }
    ops->finish(0);
    MachineReset(FindAdapter("vga"), &NullFrontend);
}

// Types keys into the terminal front-end in the pane, one by one.
void TypeIntoTheTerminal(const TmuxPane& pane, const std::vector<TypedKey>& keys) {
    for (const TypedKey& key : keys) {
        if (key.text) pane.Tmux("send-keys -l " + std::string("'") + key.text + "'");
        else pane.Keys(key.tmux_key);
    }
}

// The same keys typed at the window and at the terminal are recorded alike,
// byte for byte, and either record replays headless to the screen the
// terminal showed.
TEST(TerminalInTmux, TheWindowAndTheTerminalRecordTheSameKeysByteForByte) {
    SKIP_WITHOUT_TMUX();
    const std::vector<TypedKey> keys = SessionKeys();
    TmuxPane pane(80, 50);
    const std::string window_record = pane.dir().File("window.keys");
    const std::string terminal_record = pane.dir().File("terminal.keys");
    TypeIntoTheWindow(keys, window_record);
    // The screen the window's session ends on, replayed headless: the pane
    // must come to it too, the program then waiting for its next key.
    WriteFile(window_record + ".replay", ReadFile(window_record));
    const std::string seen = ReplayedScreen(window_record + ".replay");
    ASSERT_NE(seen.find("Inputs: 11 Outputs: 1"), std::string::npos) << seen;
    pane.StartKorvane("--display terminal --record " + terminal_record);
    ASSERT_TRUE(pane.WaitFor([&](const std::string&) { return pane.Row(1) == MenuBar; })) << pane.Screen();
    TypeIntoTheTerminal(pane, keys);
    EXPECT_TRUE(pane.WaitFor([&](const std::string& now) { return now == seen; }))
        << "the pane:\n" << pane.Screen() << "the window's replay:\n" << seen;
    pane.Keys("q y");
    ASSERT_TRUE(pane.WaitForText("status=0")) << pane.Screen();

    std::string terminal_keys = ReadFile(terminal_record);
    ASSERT_EQ(terminal_keys.substr(terminal_keys.size() - 2), "qy");
    terminal_keys.resize(terminal_keys.size() - 2);
    const std::string window_keys = ReadFile(window_record);
    EXPECT_EQ(window_keys, terminal_keys);
    const std::string named = "h{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}{F1}{F9}{F10}{Esc}{Tab}\u00e9{{ n2\n";
    EXPECT_EQ(window_keys.substr(0, named.size()), named);
    WriteFile(terminal_record, terminal_keys);
    EXPECT_EQ(ReplayedScreen(terminal_record), seen);
}

// One rule for the record of every front-end: "-" is standard output, which
// the terminal draws on and so refuses; a file that cannot be opened stops
// the start with one line and status 2.
TEST(TerminalInTmux, ARecordThatCannotBeWrittenStopsTheStartWithOneLine) {
    SKIP_WITHOUT_TMUX();
    TmuxPane pane(200, 25);   // wide enough for the message on one row
    const std::string missing = pane.dir().File("no/keys.txt");
    pane.StartKorvane("--display terminal --record " + missing);
    ASSERT_TRUE(pane.WaitForText("status=2")) << pane.Screen();
    EXPECT_NE(pane.Screen().find("korvane: cannot write the key record " + missing + ": No such file or directory\n"
                                 "status=2"),
              std::string::npos)
        << pane.Screen();
    pane.Type("clear");
    pane.StartKorvane("--record -");   // --display auto: the terminal, and no other front-end after it
    ASSERT_TRUE(pane.WaitForText("status=2")) << pane.Screen();
    EXPECT_NE(pane.Screen().find("korvane: cannot write the key record to standard output: the terminal front-end "),
              std::string::npos)
        << pane.Screen();

    // The window gives the same line for the same file.
    UseOffscreenWindows();
    Options options;
    options.display = DisplayChoice::Window;
    options.record = missing;
    std::string why;
    EXPECT_EQ(StartWindowFrontend(&options, &why), nullptr);
    EXPECT_EQ(why, "cannot write the key record " + missing + ": No such file or directory");
}

// ---------------------------------------------------------------- a terminal that answers

// Korvane on a pseudo-terminal of 80 x 50 cells of 8 x 16 pixels, whose
// other end this test plays: it answers the device attributes query as
// told (each time it comes), the graphics attribute queries with
// `graphics` when given, and reads everything Korvane writes.
class AnsweringTerminal {
public:
    // `answer` is written when the device attributes query comes; picture
    // is the --picture value; `graphics` answers the sixel limits queries.
    explicit AnsweringTerminal(const std::string& answer, const char* picture = "auto", const std::string& graphics = "")
        : da1_answer_(answer), graphics_answer_(graphics) {
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 80;
        size.ws_xpixel = 640;
        size.ws_ypixel = 800;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("TMUX");
            unsetenv("STY");
            execl(KORVANE_BINARY, "korvane", "--display", "terminal", "--picture", picture, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~AnsweringTerminal() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }
    // Reads until the output holds `text` (answering the queries on the
    // way); false after timeout_ms.
    bool ReadUntil(const std::string& text, int timeout_ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (output_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd input{master_, POLLIN, 0};
            if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
            char bytes[65536];
            const ssize_t n = read(master_, bytes, sizeof bytes);
            if (n <= 0) return false;
            output_.append(bytes, static_cast<size_t>(n));
            if (!Answer()) return false;
        }
        return true;
    }
    // Ends Korvane with a signal; its exit status as the shell reports it.
    int Terminate(int signal_number) {
        kill(pid_, signal_number);
        ReadUntil("\033[?1049l", 5000);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    const std::string& output() const { return output_; }

private:
    // Answers each query that has come whole since the last answer.
    bool Answer() {
        for (;;) {
            const size_t da1 = output_.find("\033[c", answered_to_);
            const size_t graphics = output_.find("\033[?2;1;0S", answered_to_);
            if (graphics != std::string::npos && graphics < da1 && !graphics_answer_.empty()) {
                answered_to_ = graphics + 1;
                if (write(master_, graphics_answer_.data(), graphics_answer_.size()) < 0) return false;
                continue;
            }
            if (da1 == std::string::npos) return true;
            answered_to_ = da1 + 1;
            if (write(master_, da1_answer_.data(), da1_answer_.size()) < 0) return false;
        }
    }

    std::string da1_answer_;
    std::string graphics_answer_;
    int master_ = -1;
    pid_t pid_ = -1;
    size_t answered_to_ = 0;
    bool reaped_ = false;
    std::string output_;
};

// Sixel within the largest picture and the colour registers the terminal
// tells; braille where it tells none or too small a limit.
TEST(TerminalAnswering, SixelWithinTheTerminalsLimitsOrBraille) {
    struct Case {
        const char* graphics;   // the answer to the limits queries
        const char* want;       // in what Korvane writes
        int most_registers;     // of the image; 0 for no image
    } cases[] = {
        // 640 x 480 fits 80 x 49 cells of 8 x 16 pixels and xterm's 1000 x 1000 as it is.
        {"\033[?2;0;1000;1000S\033[?1;0;16S", "\033[1;1H\033Pq\"1;1;640;480", 16},
        // A smaller limit: scaled down, centred across from the first line.
        {"\033[?2;0;400;300S\033[?1;0;16S", "\033[1;16H\033Pq\"1;1;400;300", 16},
        {"\033[?2;0;1000;1000S\033[?1;0;2S", "\033Pq\"1;1;640;480", 2},   // two registers
        {"", "\u28FF", 0},                                                // no answer
        {"\033[?2;3;0;0S", "\u28FF", 0},                                  // a failure status
        {"\033[?2;0;300;200S\033[?1;0;16S", "\u28FF", 0},                 // too small to read
    };
    for (const Case& c : cases) {
        AnsweringTerminal terminal("\033[?62;4;22c", "auto", c.graphics);
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.ReadUntil(c.want)) << c.graphics << ": " << terminal.output().size() << " bytes";
        if (c.most_registers > 0) {
            ASSERT_TRUE(terminal.ReadUntil("\033\\"));
            const std::string& out = terminal.output();
            const size_t image = out.find("\033Pq");
            const std::string text = out.substr(image, out.find("\033\\", image) - image);
            int defined = 0;   // the colour registers the image defines: #R;2;...
            while (text.find("#" + std::to_string(defined) + ";2;") != std::string::npos) ++defined;
            EXPECT_GE(defined, 2) << c.graphics;
            EXPECT_LE(defined, c.most_registers) << c.graphics;
            EXPECT_EQ(text.find("#" + std::to_string(defined) + ";2;"), std::string::npos) << c.graphics;
        } else {
            EXPECT_EQ(terminal.output().find("\033Pq"), std::string::npos) << c.graphics;
        }
        EXPECT_EQ(terminal.Terminate(SIGTERM), 128 + SIGTERM);
        const std::string& out = terminal.output();
        EXPECT_LT(out.find("\033[c"), out.rfind("\033[?1049l"));   // the normal screen back at the end
    }
}

TEST(TerminalAnswering, KittyGraphicsWhereTheTerminalAnswersItsQuery) {
    AnsweringTerminal terminal("\033_Gi=31;OK\033\\\033[?62;4;22c");   // sixel too: kitty comes first
    ASSERT_TRUE(terminal.started());
    // The title screen at its own 640 x 480 pixels, in the 80 x 50 terminal's
    // 4:3 area of 8 x 16 cells: 80 x 30 cells from the first row.
    ASSERT_TRUE(terminal.ReadUntil("\033[1;1H\033_Ga=T,i=1,p=1,q=2,C=1,f=24,o=z,s=640,v=480,c=80,r=30,")) << terminal.output().size() << " bytes";
    ASSERT_TRUE(terminal.ReadUntil("m=0;"));
    EXPECT_EQ(terminal.Terminate(SIGTERM), 128 + SIGTERM);
    const std::string& out = terminal.output();
    EXPECT_EQ(out.find("\033Pq"), std::string::npos);
    EXPECT_EQ(out.find("\u28FF"), std::string::npos);
}

TEST(TerminalAnswering, ThePictureOptionOverridesWhatTheTerminalAnswers) {
    AnsweringTerminal terminal("\033_Gi=31;OK\033\\\033[?62;4;22c", "braille");
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.ReadUntil("\u28FF")) << terminal.output().size() << " bytes";
    EXPECT_EQ(terminal.output().find("\033_Ga=T"), std::string::npos);
    EXPECT_EQ(terminal.output().find("\033Pq"), std::string::npos);
    EXPECT_EQ(terminal.Terminate(SIGTERM), 128 + SIGTERM);
}

TEST(TerminalAnswering, BrailleWhereItDoesNot) {
    AnsweringTerminal terminal("\033[?1;2c");
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.ReadUntil("\u28FF")) << terminal.output().size() << " bytes";   // solid braille in the title
    EXPECT_EQ(terminal.output().find("\033Pq"), std::string::npos);
    EXPECT_EQ(terminal.Terminate(SIGHUP), 128 + SIGHUP);
}

}  // namespace
