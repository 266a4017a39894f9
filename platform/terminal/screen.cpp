// SPDX-License-Identifier: MIT
// Presenting the machine's display in the terminal.
#include "terminal/screen.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/write_all.h"
#include "seeing/render.h"
#include "seeing/screen_text.h"
#include "terminal/kitty.h"
#include "terminal/layout.h"
#include "terminal/picture.h"
#include "terminal/sixel.h"
#include "terminal/curses_library.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TextRowsMax = ColourTextBytes / (TextColumns * 2);
constexpr auto BrailleInterval = std::chrono::milliseconds(33);
constexpr auto SixelInterval = std::chrono::milliseconds(100);
// A shadow entry that matches no cell: the cell is drawn next time.
constexpr uint32_t NotDrawn = 0;
constexpr PictureCell PictureNotDrawn{0xFFFFFFFF, 0, false};

enum class Shown { Nothing, Text, Notice, Braille, Sixel, Kitty };

struct ScreenState {
    ScreenSetup setup{};
    Shown shown = Shown::Nothing;
    int shown_cols = -1;              // terminal size when `shown` was laid out
    int shown_lines = -1;
    int notice_rows = 0;              // the text rows the shown notice asks for
    int text_top = 0;                 // the first text row shown
    uint32_t text_shadow[TextRowsMax * TextColumns] = {};   // 1 << 16 | attribute << 8 | code
    std::vector<PictureCell> picture_shadow;
    int cursor = -1;                  // what curs_set was last told
    bool picture_pending = false;
    Clock::time_point last_picture{};
    wchar_t cell_char[256] = {};      // the character each CP437 code shows as
};
ScreenState State;

void WriteText(const std::string& text) { WriteAll(State.setup.out_fd, text.data(), text.size()); }

void SetCursor(int visibility) {
    if (State.cursor == visibility) return;
    curs_set(visibility);
    State.cursor = visibility;
}

// Lays the screen out anew for another kind of content or another size;
// true when it did. After sixel images the terminal itself is cleared,
// since ncurses does not know they are there.
bool StartShowing(Shown kind) {
    if (State.shown == kind && State.shown_cols == COLS && State.shown_lines == LINES) return false;
    if (State.shown == Shown::Sixel || State.shown == Shown::Kitty) clearok(curscr, TRUE);
    if (State.shown == Shown::Kitty) WriteText(KittyDeleteImages());
    erase();
    State.shown = kind;
    State.shown_cols = COLS;
    State.shown_lines = LINES;
    std::fill(std::begin(State.text_shadow), std::end(State.text_shadow), NotDrawn);
    State.picture_shadow.assign(static_cast<size_t>(COLS) * LINES, PictureNotDrawn);
    return true;
}

int PairOf(const TermPen& pen) {
    if (State.setup.depth == ColourDepth::Mono || pen.fg < 0) return 0;
    const int pair = alloc_pair(pen.fg, pen.bg);
    return pair < 0 ? 0 : pair;
}

void PutCell(int row, int col, wchar_t ch, const TermPen& pen, attr_t extra) {
    attr_t attributes = extra;
    if (pen.bold) attributes |= A_BOLD;
    if (pen.reverse) attributes |= A_REVERSE;
    wchar_t text[2] = {ch, L'\0'};
    int pair = PairOf(pen);
    cchar_t cell;
    setcchar(&cell, text, attributes, 0, &pair);
    mvadd_wch(row, col, &cell);
}

// Splits text into lines of at most width columns at blanks.
std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (static_cast<int>(word.size()) > width) {   // a word longer than a line is cut
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, static_cast<size_t>(width)));
            word.erase(0, static_cast<size_t>(width));
        }
        if (line.empty()) {
            line = word;
        } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
            line += ' ' + word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The notice instead of a text screen that does not fit.
void ShowSizeNotice(int rows_needed) {
    if (!StartShowing(Shown::Notice) && State.notice_rows == rows_needed) return;
    State.notice_rows = rows_needed;
    const std::string paragraphs[] = {
        "Korvane needs a terminal of at least " + std::to_string(TextColumns) + " x " + std::to_string(rows_needed) +
            " characters.",
        "This one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".",
        "Please make the window larger.",
    };
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs)
        for (const std::string& line : Wrapped(paragraph, std::max(COLS, 1))) lines.push_back(line);
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
        mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), COLS - left);
    }
    SetCursor(0);
    refresh();
}

// Draws text rows [top, top + shown) at terminal row row0 and column col0,
// only the cells that changed since they were last drawn there.
void DrawTextRows(int top, int shown, int row0, int col0) {
    const uint8_t* memory = MachineTextMemory();
    const bool mono = Machine.text_mode == 7;
    for (int row = top; row < top + shown; ++row) {
        for (int col = 0; col < TextColumns; ++col) {
            const int at = row * TextColumns + col;
            const uint8_t code = memory[at * 2], attribute = memory[at * 2 + 1];
            const uint32_t drawn = 1u << 16 | static_cast<uint32_t>(attribute) << 8 | code;
            if (State.text_shadow[at] == drawn) continue;
            State.text_shadow[at] = drawn;
            const CellLook look = LookOfAttribute(attribute, mono);
            const TermPen pen = PenFor(PcPalette[look.fg], PcPalette[look.bg], State.setup.depth);
            attr_t extra = 0;
            if (look.underline) extra |= A_UNDERLINE;
            if (look.blink) extra |= A_BLINK;
            PutCell(row0 + row - top, col0 + col, State.cell_char[code], pen, extra);
        }
    }
}

// The text screen, centred in a larger terminal; in one with fewer lines
// than the screen has rows, the rows around the cursor.
void PresentText() {
    const int rows = std::max(1, TextScreenRows());
    if (COLS < TextColumns || LINES < TextLinesNeeded(rows)) {
        ShowSizeNotice(TextLinesNeeded(rows));
        return;
    }
    const int top = TextViewTop(rows, LINES, Machine.cursor_row);
    if (!StartShowing(Shown::Text) && top != State.text_top)
        std::fill(std::begin(State.text_shadow), std::end(State.text_shadow), NotDrawn);
    State.text_top = top;
    const int shown = std::min(rows, LINES);
    const int row0 = (LINES - shown) / 2, col0 = (COLS - TextColumns) / 2;
    DrawTextRows(top, shown, row0, col0);
    const bool cursor_shown = Machine.cursor_visible && Machine.cursor_row >= top && Machine.cursor_row < top + shown &&
                              Machine.cursor_col >= 0 && Machine.cursor_col < TextColumns;
    SetCursor(cursor_shown ? 1 : 0);
    if (cursor_shown) move(row0 + Machine.cursor_row - top, col0 + Machine.cursor_col);
    refresh();
}

IndexedImage Framebuffer() { return {Machine.fb_width_px, Machine.fb_height_px, Machine.framebuffer}; }

// The colour of each framebuffer index as the rendered display shows it
// (the palette of the mode); the PC colours until a pixel tells otherwise.
void FramebufferPalette(uint32_t palette[16]) {
    for (int i = 0; i < 16; ++i) palette[i] = Machine.fb_colours == 2 ? (i ? 0xFFFFFF : 0) : PcPalette[i];
    RenderedDisplay rendered;
    RenderDisplay(&rendered, false);
    const size_t pixels = static_cast<size_t>(Machine.fb_width_px) * Machine.fb_height_px;
    if (rendered.width_px != Machine.fb_width_px || rendered.height_px != Machine.fb_height_px ||
        rendered.pixels.size() != pixels)
        return;
    bool seen[16] = {};
    for (size_t i = 0; i < pixels; ++i) {
        const int index = Machine.framebuffer[i] & 15;
        if (seen[index]) continue;
        seen[index] = true;
        palette[index] = rendered.pixels[i];
    }
}

// The 4:3 area of the terminal the picture takes.
CellArea PictureArea() { return FourByThreeCells(COLS, LINES, State.setup.cell_width_px, State.setup.cell_height_px); }

void PresentBraille() {
    StartShowing(Shown::Braille);
    const CellArea area = PictureArea();
    const IndexedImage image = Framebuffer();
    std::vector<FoundGlyph> glyphs;
    FindTextGlyphs(image, &glyphs);
    std::vector<PictureCell> cells;
    BrailleCells(image, glyphs, area.cols, area.rows, &cells);
    uint32_t palette[16];
    FramebufferPalette(palette);
    for (int row = 0; row < area.rows; ++row) {
        for (int col = 0; col < area.cols; ++col) {
            const size_t at = static_cast<size_t>(row) * area.cols + col;
            if (at >= State.picture_shadow.size() || cells[at] == State.picture_shadow[at]) continue;
            State.picture_shadow[at] = cells[at];
            const TermPen pen = PenFor(palette[cells[at].colour & 15], palette[0], State.setup.depth);
            PutCell(area.row + row, area.col + col, static_cast<wchar_t>(cells[at].ch), pen,
                    cells[at].underline ? A_UNDERLINE : 0);
        }
    }
    SetCursor(0);
    refresh();
}

// The cell size a pixel picture is laid out with: the terminal's, or a
// common 8 x 16 where it told none.
void PixelCell(int* w, int* h) {
    const bool known = State.setup.cell_width_px > 0 && State.setup.cell_height_px > 0;
    *w = known ? State.setup.cell_width_px : 8;
    *h = known ? State.setup.cell_height_px : 16;
}

// The size of the sixel picture: the largest 4:3 shape that fits the
// terminal (the last line stays free: an image that reached it would
// scroll the screen) and the largest picture the terminal draws.
void SixelSize(int cell_w, int cell_h, int* width, int* height) {
    int avail_w = COLS * cell_w, avail_h = (LINES - 1) * cell_h;
    if (State.setup.sixel_max_width_px > 0) avail_w = std::min(avail_w, State.setup.sixel_max_width_px);
    if (State.setup.sixel_max_height_px > 0) avail_h = std::min(avail_h, State.setup.sixel_max_height_px);
    FitFourByThree(avail_w, avail_h, width, height);
}

// The picture as a sixel image, on the first line, centred across.
void PresentSixel() {
    StartShowing(Shown::Sixel);
    SetCursor(0);
    refresh();   // a new layout clears the terminal before the image
    int cell_w = 0, cell_h = 0;
    PixelCell(&cell_w, &cell_h);
    int width = 0, height = 0;
    SixelSize(cell_w, cell_h, &width, &height);
    if (width == 0) return;
    std::vector<uint8_t> scaled;
    ScaleIndexedImage(Framebuffer(), width, height, &scaled);
    uint32_t palette[16];
    FramebufferPalette(palette);
    std::vector<uint32_t> colours;
    FitToRegisters(&scaled, palette, 16, State.setup.sixel_registers, &colours);
    const int col = (COLS * cell_w - width) / 2 / cell_w;
    WriteText("\0337\033[1;" + std::to_string(col + 1) + "H" +
              SixelImage(scaled, width, height, colours.data(), static_cast<int>(colours.size())) + "\0338");
}

// The framebuffer at its own resolution in the 4:3 area; the terminal
// scales it into the area's cells.
void PresentKitty() {
    StartShowing(Shown::Kitty);
    SetCursor(0);
    refresh();
    const CellArea area = PictureArea();
    RenderedDisplay rendered;
    RenderDisplay(&rendered, false);
    const std::string image = KittyImage(rendered.pixels, rendered.width_px, rendered.height_px, area.cols, area.rows);
    if (image.empty()) return;
    WriteText("\0337\033[" + std::to_string(area.row + 1) + ";" + std::to_string(area.col + 1) + "H" + image + "\0338");
}

bool DrawsPixels() { return State.setup.picture != PictureKind::Braille; }

void PresentGraphics() {
    const PictureKind picture = State.setup.picture;
    const Shown kind = picture == PictureKind::Kitty   ? Shown::Kitty
                       : picture == PictureKind::Sixel ? Shown::Sixel
                                                       : Shown::Braille;
    const auto interval = DrawsPixels() ? SixelInterval : BrailleInterval;
    const auto now = Clock::now();
    const bool laid_out = State.shown == kind && State.shown_cols == COLS && State.shown_lines == LINES;
    if (laid_out && now - State.last_picture < interval) {
        State.picture_pending = true;
        return;
    }
    if (picture == PictureKind::Kitty) {
        PresentKitty();
    } else if (picture == PictureKind::Sixel) {
        PresentSixel();
    } else {
        PresentBraille();
    }
    State.picture_pending = false;
    State.last_picture = Clock::now();
}

}  // namespace

void ScreenStart(const ScreenSetup& setup) {
    State = ScreenState{};
    State.setup = setup;
    for (int code = 0; code < 256; ++code) {
        const wchar_t ch = code == 0 ? L' ' : static_cast<wchar_t>(Cp437ToUnicode[code]);
        State.cell_char[code] = wcwidth(ch) == 1 ? ch : L'?';
    }
}

void ScreenPresent() {
    if (Machine.display == DisplayKind::Graphics && Machine.fb_width_px > 0 && Machine.fb_height_px > 0) {
        PresentGraphics();
        return;
    }
    State.picture_pending = false;
    PresentText();
}

void ScreenResized(int cell_width_px, int cell_height_px) {
    if (cell_width_px > 0 && cell_height_px > 0) {
        State.setup.cell_width_px = cell_width_px;
        State.setup.cell_height_px = cell_height_px;
    }
    State.shown_cols = -1;   // lay everything out anew at the next present
    State.picture_pending = false;
}

int ScreenPendingWait_ms() {
    if (!State.picture_pending) return -1;
    const auto interval = DrawsPixels() ? SixelInterval : BrailleInterval;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(State.last_picture + interval - Clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

void ScreenStop() {
    if (State.shown == Shown::Kitty) WriteText(KittyDeleteImages());
    State.shown = Shown::Nothing;
}
