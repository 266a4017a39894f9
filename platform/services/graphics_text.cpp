// SPDX-License-Identifier: MIT
// The graphics library's text: the text style, the 8 x 8 bitmap font scaled
// by whole pixels, the stroked Small and Gothic fonts drawn as lines, text
// widths, and the echo of the console's line input while graphics is on.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "machine/fonts.h"
#include "machine/machine.h"
#include "services/graphics.h"
#include "services/graphics_internal.h"

namespace {

constexpr int BitmapCell_px = 8;
constexpr int MaxTextSize = 10;

// Pixels per font unit at size 1 of each stroked font. Gothic at size 5
// makes capitals about 42 pixels high, a title; Small at size 6 makes lines
// about 17 pixels high from ascender to descender, so lines 20 pixels apart
// stay apart.
constexpr double GothicPxPerUnit = 0.4;
constexpr double SmallPxPerUnit = 0.1;

const StrokeFont& StrokesOf(int font) { return font == GothicFont ? GothicStrokes : SmallStrokes; }

double StrokeScale() {
    return (Graph.font == GothicFont ? GothicPxPerUnit : SmallPxPerUnit) * Graph.size;
}

// The glyph of a character in a stroked font; characters the font lacks
// are drawn as a blank.
const StrokeGlyph& StrokeGlyphOf(const StrokeFont& font, char c) {
    const int code = static_cast<unsigned char>(c);
    return font.glyphs[(code >= 32 && code <= 126) ? code - 32 : 0];
}

// The top of a stroked text: the cap line, the top of the letter H.
int StrokeTopUnits(const StrokeFont& font) {
    const StrokeGlyph& h = StrokeGlyphOf(font, 'H');
    int top = 0;
    for (int i = 0; i < h.point_count; ++i) top = std::min<int>(top, font.points[h.first_point + i].y);
    return top;
}

long StrokeWidthUnits(const StrokeFont& font, const char* text) {
    long units = 0;
    for (; *text; ++text) {
        const StrokeGlyph& glyph = StrokeGlyphOf(font, *text);
        units += glyph.right - glyph.left;
    }
    return units;
}

// A stroke of a stroked font: a line drawn with a square pen of pen x pen
// pixels (pen 1: a plain line; from (x1, y1) itself when it starts a stroke).
void DrawPenLine(long x1, long y1, long x2, long y2, int pen, uint8_t index) {
    for (int oy = 0; oy < pen; ++oy)
        for (int ox = 0; ox < pen; ++ox) GraphRasterLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy, index);
}

// Stroked text, top-left corner at (x, y): each glyph's strokes as lines
// between its points, scaled from font units. From 1.5 pixels per unit the
// pen grows with the scale, so that the parallel strokes of a big Gothic
// glyph close up into solid letters instead of showing gaps between them.
void DrawStrokedText(int x, int y, const char* text, uint8_t index) {
    const StrokeFont& font = StrokesOf(Graph.font);
    const double scale = StrokeScale();
    const int top = StrokeTopUnits(font);
    const int pen = scale >= 1.5 ? static_cast<int>(std::lround(scale)) : 1;
    long pen_units = 0;
    for (; *text; ++text) {
        const StrokeGlyph& glyph = StrokeGlyphOf(font, *text);
        long last_x = 0, last_y = 0;
        for (int i = 0; i < glyph.point_count; ++i) {
            const StrokePoint& p = font.points[glyph.first_point + i];
            const long px = x + std::lround(static_cast<double>(pen_units + p.x - glyph.left) * scale);
            const long py = y + std::lround(static_cast<double>(p.y - top) * scale);
            if (p.pen_up) {
                last_x = px;
                last_y = py;
            }
            DrawPenLine(last_x, last_y, px, py, pen, index);
            last_x = px;
            last_y = py;
        }
        pen_units += glyph.right - glyph.left;
    }
}

// One 8 x 8 glyph, each of its pixels a size x size block; background
// pixels are left alone unless opaque.
void DrawBitmapGlyph(long x, long y, uint8_t code, int size, uint8_t index, bool opaque) {
    const uint8_t* rows = Font8x8[code];
    for (int row = 0; row < BitmapCell_px; ++row)
        for (int col = 0; col < BitmapCell_px; ++col) {
            const bool ink = (rows[row] >> (7 - col)) & 1;
            if (!ink && !opaque) continue;
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx)
                    GraphPlot(x + (col * size) + dx, y + (row * size) + dy, ink ? index : 0);
        }
}

// Text in the 8 x 8 font, each character 8 x size pixels further right.
void DrawBitmapText(int x, int y, const char* text, uint8_t index) {
    const int advance = BitmapCell_px * Graph.size;
    for (long at = x; *text; ++text, at += advance)
        DrawBitmapGlyph(at, y, static_cast<uint8_t>(*text), Graph.size, index, false);
}

// Keeps the row of the text drawn last and how far right text reaches on it.
void NoteText(int x, int y, int width) {
    if (Graph.row_has_text && y == Graph.row_y) {
        Graph.row_right_px = std::max(Graph.row_right_px, x + width);
        return;
    }
    Graph.row_has_text = true;
    Graph.row_y = y;
    Graph.row_right_px = x + width;
}

// Text in the current style and colour with its top-left corner at (x, y).
void DrawText(int x, int y, const char* text) {
    const uint8_t index = GraphColourIndex(Graph.colour);
    if (Graph.font == DefaultFont)
        DrawBitmapText(x, y, text, index);
    else
        DrawStrokedText(x, y, text, index);
    NoteText(x, y, GraphTextWidth(text));
    MachineDrawnText(x, y, text, false);
    MachineTouchDisplay();
}

// Puts back the pixels that the shown echo covered.
void RestoreUnderEcho() {
    TypedLineEcho& echo = Graph.echo;
    if (!echo.shown) return;
    for (int row = 0; row < echo.height_px; ++row)
        for (int col = 0; col < echo.width_px; ++col)
            GraphPlot(echo.x_px + col, echo.y_px + row, echo.under[row * echo.width_px + col]);
    echo.shown = false;
}

// Saves the pixels of the screen rectangle the echo is about to cover.
void SaveUnderEcho(long x, long y, long width) {
    TypedLineEcho& echo = Graph.echo;
    const long left = std::max(0L, x), right = std::min<long>(Graph.width_px, x + width);
    const long top = std::max(0L, y), bottom = std::min<long>(Graph.height_px, y + BitmapCell_px);
    echo.x_px = static_cast<int>(left);
    echo.y_px = static_cast<int>(top);
    echo.width_px = static_cast<int>(std::max(0L, right - left));
    echo.height_px = static_cast<int>(std::max(0L, bottom - top));
    for (int row = 0; row < echo.height_px; ++row)
        for (int col = 0; col < echo.width_px; ++col)
            echo.under[row * echo.width_px + col] = GraphPixelAt(left + col, top + row);
    echo.shown = true;
}

}  // namespace

void GraphForgetText() {
    Graph.row_has_text = false;
    Graph.row_y = 0;
    Graph.row_right_px = 0;
    Graph.echo.shown = false;
}

void GraphSetTextStyle(int font, int direction, int size) {
    GraphRequireActive();
    Graph.font = font;
    if (font == SmallFont && !Graph.registered[RegisterSmallFont]) Graph.font = -1;
    if (font == GothicFont && !Graph.registered[RegisterGothicFont]) Graph.font = -1;
    if (font != DefaultFont && font != SmallFont && font != GothicFont) Graph.font = -1;
    if (Graph.font < 0) {   // a font not held in the program: the default font stands in
        Graph.result = (font >= 1 && font <= 10) ? GraphFontNotFound : GraphInvalidFontNum;
        Graph.font = DefaultFont;
    }
    Graph.direction = HorizontalDirection;
    if (direction != HorizontalDirection) Graph.result = GraphError;   // only horizontal text is drawn
    Graph.size = std::clamp(size, 1, MaxTextSize);
}

void GraphOutTextXY(int x, int y, const char* text) {
    GraphRequireActive();
    DrawText(x, y, text);
}

void GraphOutText(const char* text) {
    GraphRequireActive();
    DrawText(Graph.cp_x, Graph.cp_y, text);
    Graph.cp_x += GraphTextWidth(text);
}

int GraphTextWidth(const char* text) {
    if (Graph.font == DefaultFont) return static_cast<int>(std::strlen(text)) * BitmapCell_px * Graph.size;
    return static_cast<int>(std::lround(static_cast<double>(StrokeWidthUnits(StrokesOf(Graph.font), text)) * StrokeScale()));
}

void GraphShowTypedLine(const char* text, bool finished) {
    if (!GraphicsMode.on) return;
    RestoreUnderEcho();
    if (finished) {
        MachineTouchDisplay();
        return;
    }
    const long x = Graph.row_has_text ? Graph.row_right_px : Graph.cp_x;
    const long y = Graph.row_has_text ? Graph.row_y : Graph.cp_y;
    // A line longer than the room left on the row shows its end.
    const long length = static_cast<long>(std::strlen(text));
    const long room = x < Graph.width_px ? (Graph.width_px - x) / BitmapCell_px : 0;
    const long first = length > room ? length - room : 0;
    SaveUnderEcho(x, y, (length - first) * BitmapCell_px);
    uint8_t index = GraphColourIndex(Graph.colour);
    if (index == 0) index = GraphColourIndex(GraphMaxColour());
    for (long i = first; i < length; ++i)
        DrawBitmapGlyph(x + (i - first) * BitmapCell_px, y, static_cast<uint8_t>(text[i]), 1, index, true);
    MachineDrawnText(static_cast<int>(x), static_cast<int>(y), text, true);
    MachineTouchDisplay();
}
