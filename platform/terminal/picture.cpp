// SPDX-License-Identifier: MIT
// The braille picture of graphics mode, and the text found in it.
#include "terminal/picture.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "machine/fonts.h"
#include "terminal/grid_lines.h"

namespace {

constexpr int GlyphSize = 8;

// The glyphs worth finding, by their 64-bit bitmap (row 0 in the top byte),
// and for each row the bytes that some such glyph has there (a quick
// rejection of most 8 x 8 cells).
struct GlyphTable {
    std::unordered_map<uint64_t, uint8_t> code_of;
    bool row_possible[GlyphSize][256] = {};
};

// A glyph is worth finding when its ink spans at least two rows and two
// columns: a single stroke could be any piece of a drawn line.
bool IsDistinctive(const uint8_t* rows) {
    int inked_rows = 0;
    uint8_t columns = 0;
    for (int k = 0; k < GlyphSize; ++k) {
        if (rows[k]) ++inked_rows;
        columns |= rows[k];
    }
    return inked_rows >= 2 && std::popcount(columns) >= 2;
}

const GlyphTable& Glyphs() {
    static const GlyphTable table = [] {
        GlyphTable t;
        for (int code = 33; code <= 126; ++code) {
            const uint8_t* rows = Font8x8[code];
            if (!IsDistinctive(rows)) continue;
            uint64_t key = 0;
            for (int k = 0; k < GlyphSize; ++k) key = key << 8 | rows[k];
            if (t.code_of.count(key)) continue;   // the first of two look-alikes wins
            t.code_of[key] = static_cast<uint8_t>(code);
            for (int k = 0; k < GlyphSize; ++k) t.row_possible[k][rows[k]] = true;
        }
        return t;
    }();
    return table;
}

// For every pixel, the ink of it and the 7 pixels to its right as one
// byte, the pixel itself in bit 7 (pixels beyond the right edge are blank).
std::vector<uint8_t> RowWindows(const IndexedImage& image) {
    const int w = image.width_px;
    std::vector<uint8_t> windows(static_cast<size_t>(w) * image.height_px);
    for (int y = 0; y < image.height_px; ++y) {
        unsigned bits = 0;
        for (int x = w - 1; x >= 0; --x) {
            bits = (bits >> 1) | (image.pixels[y * w + x] ? 0x80u : 0u);
            windows[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(bits);
        }
    }
    return windows;
}

// The bitmap of the 8 x 8 cell at (x, y); 0 when a row rules out every glyph.
uint64_t CellKey(const std::vector<uint8_t>& windows, int w, int x, int y, const GlyphTable& table) {
    uint64_t key = 0;
    for (int k = 0; k < GlyphSize; ++k) {
        const uint8_t row = windows[static_cast<size_t>(y + k) * w + x];
        if (!table.row_possible[k][row]) return 0;
        key = key << 8 | row;
    }
    return key;
}

// The one palette index of the inked pixels of the glyph at (x, y); 0 when
// they are of more than one colour.
uint8_t GlyphColour(const IndexedImage& image, int x, int y, uint64_t key) {
    uint8_t colour = 0;
    for (int k = 0; k < GlyphSize; ++k) {
        const uint8_t row = static_cast<uint8_t>(key >> (8 * (GlyphSize - 1 - k)));
        for (int bit = 0; bit < GlyphSize; ++bit) {
            if (!(row & (0x80 >> bit))) continue;
            const uint8_t pixel = image.pixels[(y + k) * image.width_px + x + bit];
            if (colour != 0 && pixel != colour) return 0;
            colour = pixel;
        }
    }
    return colour;
}

bool BoxTaken(const std::vector<uint8_t>& taken, int w, int x, int y) {
    for (int k = 0; k < GlyphSize; ++k)
        for (int bit = 0; bit < GlyphSize; ++bit)
            if (taken[static_cast<size_t>(y + k) * w + x + bit]) return true;
    return false;
}

void TakeBox(std::vector<uint8_t>* taken, int w, int x, int y) {
    for (int k = 0; k < GlyphSize; ++k)
        for (int bit = 0; bit < GlyphSize; ++bit) (*taken)[static_cast<size_t>(y + k) * w + x + bit] = 1;
}

// The source blocks of the dots along one axis: dot d covers pixels
// [first[d], end[d]); downscaled they tile the axis, enlarged each dot
// takes one pixel.
void DotBlocks(int pixels, int dots, std::vector<int>* first, std::vector<int>* end) {
    first->resize(static_cast<size_t>(dots));
    end->resize(static_cast<size_t>(dots));
    for (int d = 0; d < dots; ++d) {
        const int a = static_cast<int>(static_cast<int64_t>(d) * pixels / dots);
        const int b = static_cast<int>(static_cast<int64_t>(d + 1) * pixels / dots);
        (*first)[static_cast<size_t>(d)] = std::min(a, pixels - 1);
        (*end)[static_cast<size_t>(d)] = std::min(std::max(b, a + 1), pixels);
    }
}

// Bit of a braille dot by its column (0, 1) and row (0..3) in the cell.
int BrailleBit(int column, int row) { return row < 3 ? (column == 0 ? row : 3 + row) : (column == 0 ? 6 : 7); }

// The cells of the picture and the pixels each dot covers (see DotBlocks).
struct CellGrid {
    int cols, rows;
    const std::vector<int>& x_first;
    const std::vector<int>& x_end;
    const std::vector<int>& y_first;
    const std::vector<int>& y_end;
};

// Glyphs on one pixel row at most this far apart (four blanks between, as
// between the menu bar's words) are one line of text, laid out together.
constexpr int LineGap_px = 5 * GlyphSize;

// What a cell of the picture shows of the text (owner_of_cell): a glyph's
// index, or one of these.
constexpr int NoText = -1;
constexpr int TextBlank = -2;   // a blank within a line of text

// The cell row under the middle of a glyph, and the cell column under the
// middle of its left half.
int RowUnder(const FoundGlyph& glyph, const IndexedImage& image, const CellGrid& grid) {
    return std::min(grid.rows - 1, static_cast<int>(static_cast<int64_t>(glyph.y_px + GlyphSize / 2) * grid.rows / image.height_px));
}
int ColumnUnder(const FoundGlyph& glyph, const IndexedImage& image, const CellGrid& grid) {
    return std::min(grid.cols - 1, static_cast<int>(static_cast<int64_t>(glyph.x_px + GlyphSize / 4) * grid.cols / image.width_px));
}

// The blanks of the 8 x 8 font between two glyphs of one pixel row.
int BlanksBetween(const FoundGlyph& before, const FoundGlyph& after) {
    return std::max(0, (after.x_px - before.x_px - GlyphSize + GlyphSize / 2) / GlyphSize);
}

// The line of text line[0..n) as cells: each glyph's index, and between
// two glyphs as many TextBlank as the blanks between them in the 8 x 8
// font. Where that is wider than `cols`, every run of blanks is cut to the
// same longest length that fits (at least one blank), so that words stay
// evenly apart; then what is still too wide is cut.
std::vector<int> LineCells(const std::vector<FoundGlyph>& glyphs, const std::vector<size_t>& line, int cols) {
    std::vector<int> gaps(line.size(), 0);   // the blanks before each glyph
    int widest = 0;
    for (size_t n = 1; n < line.size(); ++n) {
        gaps[n] = BlanksBetween(glyphs[line[n - 1]], glyphs[line[n]]);
        widest = std::max(widest, gaps[n]);
    }
    const auto width_with_runs_of = [&](int longest) {
        int width = static_cast<int>(line.size());
        for (const int gap : gaps) width += std::min(gap, longest);
        return width;
    };
    int longest = widest;
    while (longest > 1 && width_with_runs_of(longest) > cols) --longest;
    for (int& gap : gaps) gap = std::min(gap, longest);
    std::vector<int> cells;
    for (size_t n = 0; n < line.size(); ++n) {
        cells.insert(cells.end(), static_cast<size_t>(gaps[n]), TextBlank);
        cells.push_back(static_cast<int>(line[n]));
    }
    if (static_cast<int>(cells.size()) > cols) cells.resize(static_cast<size_t>(cols));
    return cells;
}

// Lays one line of text, the glyphs line[0..n) left to right, into the
// cells of its row as text: from the cell under its first glyph, moved
// left as far as it must to end inside the picture, with a blank cell on
// either side where those are free (for two characters or more). A line
// whose cells another line took already stays dots.
void PlaceLine(const IndexedImage& image, const std::vector<FoundGlyph>& glyphs, const std::vector<size_t>& line,
               const CellGrid& grid, std::vector<int>* owner_of_cell) {
    const std::vector<int> cells = LineCells(glyphs, line, grid.cols);
    const int row = RowUnder(glyphs[line[0]], image, grid);
    const int width = static_cast<int>(cells.size());
    const int col = std::max(0, std::min(ColumnUnder(glyphs[line[0]], image, grid), grid.cols - width));
    const size_t first = static_cast<size_t>(row) * grid.cols + col;
    for (size_t n = 0; n < cells.size(); ++n)
        if ((*owner_of_cell)[first + n] != NoText) return;
    for (size_t n = 0; n < cells.size(); ++n) (*owner_of_cell)[first + n] = cells[n];
    // A blank on either side, where the picture has room, sets a line of
    // words or numbers apart from the dots around it; a lone character (a
    // value mark beside its lead) keeps the symbol's dots next to it.
    if (line.size() < 2) return;
    if (col > 0 && (*owner_of_cell)[first - 1] == NoText) (*owner_of_cell)[first - 1] = TextBlank;
    const size_t after = first + cells.size();
    if (col + width < grid.cols && (*owner_of_cell)[after] == NoText) (*owner_of_cell)[after] = TextBlank;
}

bool IsDigit(const FoundGlyph& glyph) { return glyph.cp437 >= '0' && glyph.cp437 <= '9'; }

// Whether the glyph `next` (the one after the line in reading order)
// belongs to the line so far, which takes line_cells cells: on its pixel
// row, and at most four blanks after its last glyph (the menu bar's words,
// narrowed as one line where they must), or so close that laid out on its
// own it would meet the line's cells. Two numbers with more than a blank
// between them (a scale's numbers) are each laid out under their place.
bool JoinsLine(const IndexedImage& image, const std::vector<FoundGlyph>& glyphs, const std::vector<size_t>& line,
               int line_cells, const FoundGlyph& next, const CellGrid& grid) {
    const FoundGlyph& last = glyphs[line.back()];
    if (next.y_px != last.y_px) return false;
    const bool numbers_apart = IsDigit(last) && IsDigit(next) && BlanksBetween(last, next) > 1;
    if (next.x_px - last.x_px <= LineGap_px && !numbers_apart) return true;
    return ColumnUnder(next, image, grid) <= ColumnUnder(glyphs[line[0]], image, grid) + line_cells;
}

// What each cell shows of the text found: NoText, TextBlank or the index
// of the glyph it shows. Lines are taken in reading order.
void PlaceGlyphs(const IndexedImage& image, const std::vector<FoundGlyph>& glyphs, const CellGrid& grid,
                 std::vector<int>* owner_of_cell) {
    const int w = image.width_px, h = image.height_px;
    owner_of_cell->assign(static_cast<size_t>(grid.cols) * grid.rows, NoText);
    std::vector<size_t> order;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const FoundGlyph& glyph = glyphs[g];
        if (glyph.x_px < 0 || glyph.y_px < 0 || glyph.x_px + GlyphSize > w || glyph.y_px + GlyphSize > h) continue;
        order.push_back(g);
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return glyphs[a].y_px != glyphs[b].y_px ? glyphs[a].y_px < glyphs[b].y_px : glyphs[a].x_px < glyphs[b].x_px;
    });
    std::vector<size_t> line;
    int line_cells = 0;   // of the line so far, its blanks not narrowed
    for (size_t n = 0; n < order.size(); ++n) {
        line.push_back(order[n]);
        line_cells += 1 + (line.size() > 1 ? BlanksBetween(glyphs[line[line.size() - 2]], glyphs[order[n]]) : 0);
        if (n + 1 < order.size() && JoinsLine(image, glyphs, line, line_cells, glyphs[order[n + 1]], grid)) continue;
        PlaceLine(image, glyphs, line, grid, owner_of_cell);
        line.clear();
        line_cells = 0;
    }
}

// Clears each dot whose eight neighbours are all set (dots_x x dots_y
// dots, one byte each): where the picture is smaller than the image, a
// shape whose lines lie closer than a dot (the XOR's two backs) keeps its
// outline, still one connected line, instead of a solid blot.
void HollowSolidDots(std::vector<uint8_t>* dots, int dots_x, int dots_y) {
    const std::vector<uint8_t> set = *dots;
    const auto at = [&](int x, int y) { return set[static_cast<size_t>(y) * dots_x + x] != 0; };
    for (int y = 1; y + 1 < dots_y; ++y)
        for (int x = 1; x + 1 < dots_x; ++x) {
            bool solid = true;
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -1; dx <= 1 && solid; ++dx) solid = at(x + dx, y + dy);
            if (solid) (*dots)[static_cast<size_t>(y) * dots_x + x] = 0;
        }
}

}  // namespace

void FindTextGlyphs(const IndexedImage& image, std::vector<FoundGlyph>* found) {
    found->clear();
    const int w = image.width_px, h = image.height_px;
    if (w < GlyphSize || h < GlyphSize || !image.pixels) return;
    const GlyphTable& table = Glyphs();
    const std::vector<uint8_t> windows = RowWindows(image);
    std::vector<uint8_t> taken(static_cast<size_t>(w) * h);
    for (int y = 0; y + GlyphSize <= h; ++y) {
        for (int x = 0; x + GlyphSize <= w; ++x) {
            const uint64_t key = CellKey(windows, w, x, y, table);
            if (key == 0) continue;
            const auto match = table.code_of.find(key);
            if (match == table.code_of.end()) continue;
            const uint8_t colour = GlyphColour(image, x, y, key);
            if (colour == 0 || BoxTaken(taken, w, x, y)) continue;
            TakeBox(&taken, w, x, y);
            found->push_back({x, y, match->second, colour});
        }
    }
}

void BrailleCells(const IndexedImage& image, const std::vector<FoundGlyph>& glyphs, int cols, int rows,
                  std::vector<PictureCell>* out) {
    out->assign(static_cast<size_t>(std::max(cols, 0)) * std::max(rows, 0), PictureCell{U' ', 0, false});
    const int w = image.width_px, h = image.height_px;
    if (cols <= 0 || rows <= 0 || w <= 0 || h <= 0 || !image.pixels) return;
    const int dots_x = cols * 2, dots_y = rows * 4;
    std::vector<int> x_first, x_end, y_first, y_end;
    DotBlocks(w, dots_x, &x_first, &x_end);
    DotBlocks(h, dots_y, &y_first, &y_end);

    // Pixels left out or shown as text make no dots.
    std::vector<FoundGlyph> shown_glyphs = glyphs;
    std::vector<uint8_t> shown_as_text;
    LeaveOutDenseGridLines(image, dots_x, dots_y, &shown_glyphs, &shown_as_text);
    std::vector<int> glyph_of_cell;
    PlaceGlyphs(image, shown_glyphs, {cols, rows, x_first, x_end, y_first, y_end}, &glyph_of_cell);
    for (const int owner : glyph_of_cell)
        if (owner >= 0)
            TakeBox(&shown_as_text, w, shown_glyphs[static_cast<size_t>(owner)].x_px, shown_glyphs[static_cast<size_t>(owner)].y_px);
    // The dots: set where any pixel of the block is ink that is neither
    // text nor left out.
    std::vector<uint8_t> dots(static_cast<size_t>(dots_x) * dots_y, 0);
    for (int dy = 0; dy < dots_y; ++dy)
        for (int dx = 0; dx < dots_x; ++dx)
            for (int y = y_first[static_cast<size_t>(dy)]; y < y_end[static_cast<size_t>(dy)]; ++y)
                for (int x = x_first[static_cast<size_t>(dx)]; x < x_end[static_cast<size_t>(dx)]; ++x) {
                    const size_t at = static_cast<size_t>(y) * w + x;
                    if (image.pixels[at] != 0 && !shown_as_text[at]) dots[static_cast<size_t>(dy) * dots_x + dx] = 1;
                }
    if (w > dots_x && h > dots_y) HollowSolidDots(&dots, dots_x, dots_y);

    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            int bits = 0;
            int counts[16] = {};
            for (int dot_row = 0; dot_row < 4; ++dot_row) {
                const int dy = row * 4 + dot_row;
                for (int dot_col = 0; dot_col < 2; ++dot_col) {
                    const int dx = col * 2 + dot_col;
                    if (!dots[static_cast<size_t>(dy) * dots_x + dx]) continue;
                    bits |= 1 << BrailleBit(dot_col, dot_row);
                    for (int y = y_first[static_cast<size_t>(dy)]; y < y_end[static_cast<size_t>(dy)]; ++y) {
                        for (int x = x_first[static_cast<size_t>(dx)]; x < x_end[static_cast<size_t>(dx)]; ++x) {
                            const size_t at = static_cast<size_t>(y) * w + x;
                            const uint8_t pixel = image.pixels[at];
                            if (pixel == 0 || shown_as_text[at]) continue;
                            ++counts[pixel < 16 ? pixel : 15];
                        }
                    }
                }
            }
            PictureCell& cell = (*out)[static_cast<size_t>(row) * cols + col];
            const int owner = glyph_of_cell[static_cast<size_t>(row) * cols + col];
            if (owner >= 0) {
                const FoundGlyph& glyph = shown_glyphs[static_cast<size_t>(owner)];
                cell = {static_cast<char32_t>(glyph.cp437), glyph.colour, bits != 0};
            } else if (owner == TextBlank) {
                cell = {U' ', 0, false};
            } else if (bits != 0) {
                const int ink = static_cast<int>(std::max_element(counts + 1, counts + 16) - counts);
                cell = {static_cast<char32_t>(0x2800 + bits), static_cast<uint8_t>(ink), false};
            }
        }
    }
}
