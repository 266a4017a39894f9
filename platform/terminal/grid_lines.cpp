// SPDX-License-Identifier: MIT
// The placement grid in the braille picture: only the lines it can show.
#include "terminal/grid_lines.h"

#include <algorithm>
#include <map>

namespace {

constexpr int GlyphSize = 8;
constexpr int NearInk_px = 8;   // a line's pixels this close to other ink (a device) are kept: less than the grid's step

// One long straight line of one colour: at column (or row) `at`, from
// pixel `first` to `last` along it, and its label's glyphs (indices into
// the found glyphs; empty for none).
struct GridLine {
    int at, first, last;
    std::vector<size_t> label;
};

// Whether the glyph's 8 x 8 box lies wholly within the image.
bool InImage(const FoundGlyph& glyph, int w, int h) {
    return glyph.x_px >= 0 && glyph.y_px >= 0 && glyph.x_px + GlyphSize <= w && glyph.y_px + GlyphSize <= h;
}

// Marks the glyph's box in *pixels (one a pixel of a w-wide image).
void MarkBox(const FoundGlyph& glyph, int w, std::vector<uint8_t>* pixels) {
    for (int k = 0; k < GlyphSize; ++k)
        for (int bit = 0; bit < GlyphSize; ++bit) (*pixels)[static_cast<size_t>(glyph.y_px + k) * w + glyph.x_px + bit] = 1;
}

// The ink at (across, along) of the axis: a column and a row of it for
// vertical lines, a row and a column for horizontal ones.
uint8_t InkAt(const IndexedImage& image, bool vertical, int across, int along) {
    const int x = vertical ? across : along, y = vertical ? along : across;
    return image.pixels[static_cast<size_t>(y) * image.width_px + x];
}

// The lines of one direction that run, in one colour, at least half the
// image's length that way.
std::vector<GridLine> LongLines(const IndexedImage& image, bool vertical) {
    const int across = vertical ? image.width_px : image.height_px;
    const int along = vertical ? image.height_px : image.width_px;
    std::vector<GridLine> lines;
    for (int a = 0; a < across; ++a) {
        int best_first = 0, best_length = 0, run_first = 0;
        uint8_t run_colour = 0;
        for (int b = 0; b <= along; ++b) {
            const uint8_t ink = b < along ? InkAt(image, vertical, a, b) : 0;
            if (ink == run_colour) continue;
            if (run_colour != 0 && b - run_first > best_length) {
                best_first = run_first;
                best_length = b - run_first;
            }
            run_colour = ink;
            run_first = b;
        }
        if (2 * best_length >= along) lines.push_back({a, best_first, best_first + best_length - 1, {}});
    }
    return lines;
}

// The glyphs of one number written on the pixel row y from x on, left to
// right (the glyph at `start` and those straight after it).
std::vector<size_t> NumberFrom(const std::vector<FoundGlyph>& glyphs, size_t start) {
    std::vector<size_t> number{start};
    for (bool more = true; more;) {
        more = false;
        const FoundGlyph& last = glyphs[number.back()];
        for (size_t g = 0; g < glyphs.size(); ++g)
            if (glyphs[g].y_px == last.y_px && glyphs[g].x_px == last.x_px + GlyphSize) {
                number.push_back(g);
                more = true;
                break;
            }
    }
    return number;
}

// The label of a line: for a vertical line, text starting just right of
// its lower end; for a horizontal one, text ending just left of its start
// on the rows the line passes through.
std::vector<size_t> LabelOf(const GridLine& line, bool vertical, const std::vector<FoundGlyph>& glyphs) {
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const FoundGlyph& glyph = glyphs[g];
        if (vertical && glyph.x_px >= line.at + 1 && glyph.x_px <= line.at + 2 && glyph.y_px >= line.last - 10 &&
            glyph.y_px <= line.last + 2)
            return NumberFrom(glyphs, g);
        if (!vertical && glyph.y_px <= line.at && line.at < glyph.y_px + GlyphSize &&
            glyph.x_px + GlyphSize <= line.first && glyph.x_px + GlyphSize >= line.first - 2 * GlyphSize) {
            size_t start = g;   // back to the number's first digit
            for (bool more = true; more;) {
                more = false;
                for (size_t h = 0; h < glyphs.size(); ++h)
                    if (glyphs[h].y_px == glyphs[start].y_px && glyphs[h].x_px == glyphs[start].x_px - GlyphSize) {
                        start = h;
                        more = true;
                    }
            }
            return NumberFrom(glyphs, start);
        }
    }
    return {};
}

// The most common distance between neighbouring lines; 0 for fewer than two.
int CommonSpacing(const std::vector<GridLine>& lines) {
    std::map<int, int> count_of;
    for (size_t n = 1; n < lines.size(); ++n) ++count_of[lines[n].at - lines[n - 1].at];
    int spacing = 0, most = 0;
    for (const auto& [distance, count] : count_of)
        if (count > most) {
            spacing = distance;
            most = count;
        }
    return spacing;
}

// Whether a line's spacing of `spacing` pixels falls fewer than the
// minimum dots apart when `pixels` pixels make `dots` dots.
bool TooClose(int spacing, int pixels, int dots) {
    return static_cast<int64_t>(spacing) * dots < static_cast<int64_t>(MinimumGridSpacing_dots) * pixels;
}

// Marks 1 in *near at every pixel within NearInk_px of ink that is not
// grid or text (`not_devices`): a device's symbol, a wire; 0 elsewhere.
void NearOtherInk(const IndexedImage& image, const std::vector<uint8_t>& not_devices, std::vector<uint8_t>* near) {
    const int w = image.width_px, h = image.height_px;
    // Along rows, then along columns: a square of 2 NearInk_px + 1 pixels.
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        int last = -NearInk_px - 1;
        for (int x = 0; x < w + NearInk_px; ++x) {
            if (x < w) {
                const size_t at = static_cast<size_t>(y) * w + x;
                if (image.pixels[at] && !not_devices[at]) last = x;
            }
            const int from = x - NearInk_px;
            if (from >= 0 && from < w) rows[static_cast<size_t>(y) * w + from] = x - last <= 2 * NearInk_px;
        }
    }
    near->assign(static_cast<size_t>(w) * h, 0);
    for (int x = 0; x < w; ++x) {
        int last = -NearInk_px - 1;
        for (int y = 0; y < h + NearInk_px; ++y) {
            if (y < h && rows[static_cast<size_t>(y) * w + x]) last = y;
            const int from = y - NearInk_px;
            if (from >= 0 && from < h) (*near)[static_cast<size_t>(from) * w + x] = y - last <= 2 * NearInk_px;
        }
    }
}

// The lines of one direction to leave out, and the glyphs of their labels
// (marked in *drop_glyph). The labelled lines kept are far enough apart
// for their numbers too: side by side under vertical lines, each number
// and a blank take a cell a character (two dots).
std::vector<GridLine> LinesToLeaveOut(std::vector<GridLine> lines, bool vertical, int pixels, int dots,
                                      const std::vector<FoundGlyph>& glyphs, std::vector<uint8_t>* drop_glyph) {
    if (lines.size() < 3 || !TooClose(CommonSpacing(lines), pixels, dots)) return {};
    std::vector<GridLine> out, labelled;
    for (GridLine& line : lines) {
        line.label = LabelOf(line, vertical, glyphs);
        (line.label.empty() ? out : labelled).push_back(line);
    }
    // Every step-th labelled line is kept, the first of them among them.
    int step = 1;
    const int spacing = CommonSpacing(labelled);
    size_t widest = 0;
    for (const GridLine& line : labelled) widest = std::max(widest, line.label.size());
    const int label_dots = vertical ? 2 * (static_cast<int>(widest) + 1) : MinimumGridSpacing_dots;
    while (spacing > 0 && (TooClose(step * spacing, pixels, dots) ||
                           static_cast<int64_t>(step) * spacing * dots < static_cast<int64_t>(label_dots) * pixels))
        ++step;
    for (size_t n = 0; n < labelled.size(); ++n) {
        if (n % static_cast<size_t>(step) == 0) continue;
        for (const size_t g : labelled[n].label) (*drop_glyph)[g] = 1;
        out.push_back(labelled[n]);
    }
    return out;
}

}  // namespace

void LeaveOutDenseGridLines(const IndexedImage& image, int dots_x, int dots_y, std::vector<FoundGlyph>* glyphs,
                            std::vector<uint8_t>* left_out) {
    const int w = image.width_px, h = image.height_px;
    left_out->assign(static_cast<size_t>(w) * h, 0);
    const std::vector<GridLine> columns = LongLines(image, true), rows = LongLines(image, false);
    std::vector<uint8_t> drop_glyph(glyphs->size(), 0);
    const std::vector<GridLine> out_columns = LinesToLeaveOut(columns, true, w, dots_x, *glyphs, &drop_glyph);
    const std::vector<GridLine> out_rows = LinesToLeaveOut(rows, false, h, dots_y, *glyphs, &drop_glyph);
    if (out_columns.empty() && out_rows.empty()) return;
    std::vector<uint8_t> on_lines(static_cast<size_t>(w) * h, 0);   // grid and text
    for (const GridLine& line : columns)
        for (int y = line.first; y <= line.last; ++y) on_lines[static_cast<size_t>(y) * w + line.at] = 1;
    for (const GridLine& line : rows)
        for (int x = line.first; x <= line.last; ++x) on_lines[static_cast<size_t>(line.at) * w + x] = 1;
    for (const FoundGlyph& glyph : *glyphs)   // text, the grid's numbers among it, is no device
        if (InImage(glyph, w, h)) MarkBox(glyph, w, &on_lines);
    std::vector<uint8_t> near;
    NearOtherInk(image, on_lines, &near);
    for (const GridLine& line : out_columns)
        for (int y = line.first; y <= line.last; ++y) {
            const size_t at = static_cast<size_t>(y) * w + line.at;
            if (!near[at]) (*left_out)[at] = 1;
        }
    for (const GridLine& line : out_rows)
        for (int x = line.first; x <= line.last; ++x) {
            const size_t at = static_cast<size_t>(line.at) * w + x;
            if (!near[at]) (*left_out)[at] = 1;
        }
    std::vector<FoundGlyph> kept;
    for (size_t g = 0; g < glyphs->size(); ++g) {
        const FoundGlyph& glyph = (*glyphs)[g];
        if (!drop_glyph[g]) {
            kept.push_back(glyph);
            continue;
        }
        if (InImage(glyph, w, h)) MarkBox(glyph, w, left_out);
    }
    glyphs->swap(kept);
}
