// SPDX-License-Identifier: MIT
// Build-time tool: turns Debian's console fonts (PSF1 with Unicode tables)
// and two Hershey fonts (.jhf) into C++ data compiled into Korvane, so that
// no font file is read at run time.
//
// Usage: fontgen OUT.cpp VGA8.psf.gz VGA14.psf.gz VGA16.psf.gz GOTHIC.jhf SMALL.jhf
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "machine/cp437.h"

namespace {

std::vector<unsigned char> ReadGzip(const char* path) {
    std::vector<unsigned char> data;
    gzFile file = gzopen(path, "rb");
    if (!file) return data;
    unsigned char chunk[65536];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
    gzclose(file);
    return data;
}

// A PSF1 font: glyph rows by glyph number, and the glyph of each code point.
struct ConsoleFont {
    int height = 0;
    std::vector<unsigned char> glyphs;
    std::map<char32_t, int> glyph_of;
};

bool ParsePsf1(const std::vector<unsigned char>& data, ConsoleFont* font) {
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) return false;
    const int mode = data[2];
    font->height = data[3];
    const int count = (mode & 1) ? 512 : 256;
    const size_t glyph_bytes = static_cast<size_t>(count) * font->height;
    if (data.size() < 4 + glyph_bytes) return false;
    font->glyphs.assign(data.begin() + 4, data.begin() + 4 + static_cast<long>(glyph_bytes));
    if (!(mode & 2)) return false;
    size_t at = 4 + glyph_bytes;
    bool in_sequence = false;
    for (int glyph = 0; glyph < count && at + 1 < data.size();) {
        const unsigned value = data[at] | (data[at + 1] << 8);
        at += 2;
        if (value == 0xFFFF) {
            ++glyph;
            in_sequence = false;
        } else if (value == 0xFFFE) {
            in_sequence = true;   // combining sequences: not single characters
        } else if (!in_sequence && !font->glyph_of.count(value)) {
            font->glyph_of[value] = glyph;
        }
    }
    return true;
}

// Glyph rows of each CP437 code in one bitmap font; an empty entry is a
// code the font has no glyph for.
using GlyphTable = std::vector<std::vector<unsigned char>>;

GlyphTable LookUpGlyphs(const ConsoleFont& font) {
    GlyphTable table(256);
    for (int code = 1; code < 256; ++code) {
        const auto found = font.glyph_of.find(Cp437ToUnicode[code]);
        if (found == font.glyph_of.end()) continue;
        const auto first = font.glyphs.begin() + static_cast<long>(found->second) * font.height;
        table[code].assign(first, first + font.height);
    }
    return table;
}

// Row of a pointer triangle (codes 16 and 17): rows mid - k to mid + k,
// 1 pixel wide at its tips and 7 at its middle, pointing right.
unsigned char TriangleRow(int row, int height) {
    const int k = height <= 8 ? 3 : 5;
    const int mid = height <= 8 ? 3 : height / 2 - 1;
    const int off = std::abs(row - mid);
    if (off > k) return 0;
    const int width = 1 + (k - off) * 6 / k;
    return static_cast<unsigned char>(0xFF << (8 - width));
}

unsigned char Mirrored(unsigned char byte) {
    unsigned char out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (1 << bit)) out |= static_cast<unsigned char>(0x80 >> bit);
    return out;
}

// Block, shade and pointer characters the console fonts may lack, drawn
// from their definition: shades as dot patterns, half blocks as filled
// halves, the pointers as triangles.
std::vector<unsigned char> SynthesizedGlyph(int code, int height) {
    std::vector<unsigned char> rows(static_cast<size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
        const bool odd = row & 1;
        const bool lower = row >= height / 2;
        switch (code) {
        case 176: rows[row] = odd ? 0x88 : 0x22; break;          // light shade
        case 177: rows[row] = odd ? 0xAA : 0x55; break;          // medium shade
        case 178: rows[row] = odd ? 0x77 : 0xDD; break;          // dark shade
        case 219: rows[row] = 0xFF; break;                       // full block
        case 220: rows[row] = lower ? 0xFF : 0x00; break;        // lower half block
        case 221: rows[row] = 0xF0; break;                       // left half block
        case 222: rows[row] = 0x0F; break;                       // right half block
        case 223: rows[row] = lower ? 0x00 : 0xFF; break;        // upper half block
        case 16: rows[row] = TriangleRow(row, height); break;
        case 17: rows[row] = Mirrored(TriangleRow(row, height)); break;
        case 22: rows[row] = (row >= height * 5 / 8 && row < height * 7 / 8) ? 0xFE : 0x00; break;  // black bar
        case 240: rows[row] = (row == height * 3 / 8 || row == height / 2 || row == height * 5 / 8) ? 0x7E : 0x00; break;
        default: return {};
        }
    }
    return rows;
}

// Fills codes a font lacks: synthesized blocks and shades; then glyphs
// made from a near relative in the same font (reversed not sign from the
// not sign, inverse bullet from the bullet, bullet operator from the
// middle dot); then the glyph of another height, resampled row by row.
void FillMissingGlyphs(GlyphTable* tables, const int* heights, int count) {
    for (int f = 0; f < count; ++f) {
        GlyphTable& table = tables[f];
        for (int code = 1; code < 256; ++code)
            if (table[code].empty()) table[code] = SynthesizedGlyph(code, heights[f]);
        if (table[169].empty() && !table[170].empty())
            for (unsigned char byte : table[170]) table[169].push_back(Mirrored(byte));
        if (table[8].empty() && !table[7].empty())
            for (unsigned char byte : table[7]) table[8].push_back(static_cast<unsigned char>(~byte));
        if (table[249].empty()) table[249] = table[250];
    }
    for (int f = 0; f < count; ++f)
        for (int code = 1; code < 256; ++code) {
            if (!tables[f][code].empty()) continue;
            int best = -1;   // the other height nearest to this one that has the glyph
            for (int g = 0; g < count; ++g)
                if (g != f && !tables[g][code].empty() &&
                    (best < 0 || std::abs(heights[g] - heights[f]) < std::abs(heights[best] - heights[f])))
                    best = g;
            if (best < 0) continue;
            for (int row = 0; row < heights[f]; ++row)
                tables[f][code].push_back(tables[best][code][static_cast<size_t>((2 * row + 1) * heights[best] / (2 * heights[f]))]);
        }
}

void EmitBitmapFont(std::ostream& out, const char* name, const GlyphTable& table, int height) {
    out << "const uint8_t " << name << "[256][" << height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        out << "    {";
        for (int row = 0; row < height; ++row)
            out << (row ? ", " : "") << (table[code].empty() ? 0 : static_cast<int>(table[code][row]));
        out << "},\n";
    }
    out << "};\n\n";
}

// Hershey .jhf: per glyph a 5-character number, a 3-character vertex
// count, then pairs of characters offset from 'R'; the first pair is the
// left and right bound, " R" lifts the pen. Long glyphs wrap onto the next
// line, so line ends are dropped before parsing.
bool EmitStrokeFont(std::ostream& out, const char* name, const char* path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string text, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
    }
    struct Point { int x, y; bool pen_up; };
    std::vector<std::vector<Point>> glyphs;
    std::vector<std::pair<int, int>> bounds;
    size_t at = 0;
    while (at + 8 <= text.size() && glyphs.size() < 95) {
        const int vertices = std::stoi(text.substr(at + 5, 3));
        at += 8;
        if (vertices < 1 || at + 2 * static_cast<size_t>(vertices) > text.size()) return false;
        bounds.emplace_back(text[at] - 'R', text[at + 1] - 'R');
        std::vector<Point> points;
        bool pen_up = true;
        for (int v = 1; v < vertices; ++v) {
            const char cx = text[at + 2 * v], cy = text[at + 2 * v + 1];
            if (cx == ' ' && cy == 'R') {
                pen_up = true;
                continue;
            }
            points.push_back({cx - 'R', cy - 'R', pen_up});
            pen_up = false;
        }
        at += 2 * static_cast<size_t>(vertices);
        glyphs.push_back(points);
    }
    if (glyphs.size() != 95) return false;
    out << "static const StrokePoint " << name << "Points[] = {\n";
    for (const auto& glyph : glyphs)
        for (const auto& p : glyph) out << "    {" << p.x << ", " << p.y << ", " << (p.pen_up ? "true" : "false") << "},\n";
    out << "    {0, 0, true}\n};\n";
    out << "static const StrokeGlyph " << name << "Glyphs[95] = {\n";
    size_t first = 0;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        out << "    {" << bounds[g].first << ", " << bounds[g].second << ", " << first << ", " << glyphs[g].size() << "},\n";
        first += glyphs[g].size();
    }
    out << "};\nconst StrokeFont " << name << " = {" << name << "Glyphs, " << name << "Points};\n\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: fontgen OUT.cpp VGA8 VGA14 VGA16 GOTHIC SMALL\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated by fontgen from Debian's console and Hershey fonts. Do not edit.\n"
        << "#include \"machine/fonts.h\"\n\n";
    const char* bitmap_names[3] = {"Font8x8", "Font8x14", "Font8x16"};
    const int heights[3] = {8, 14, 16};
    GlyphTable tables[3];
    for (int f = 0; f < 3; ++f) {
        ConsoleFont font;
        if (!ParsePsf1(ReadGzip(argv[2 + f]), &font) || font.height != heights[f]) {
            std::fprintf(stderr, "fontgen: %s is no 8x%d PSF1 font with a Unicode table\n", argv[2 + f], heights[f]);
            return 1;
        }
        tables[f] = LookUpGlyphs(font);
    }
    FillMissingGlyphs(tables, heights, 3);
    for (int f = 0; f < 3; ++f) EmitBitmapFont(out, bitmap_names[f], tables[f], heights[f]);
    if (!EmitStrokeFont(out, "GothicStrokes", argv[5]) || !EmitStrokeFont(out, "SmallStrokes", argv[6])) {
        std::fprintf(stderr, "fontgen: cannot read the Hershey fonts %s, %s\n", argv[5], argv[6]);
        return 1;
    }
    std::ofstream file(argv[1]);
    file << out.str();
    return file ? 0 : 1;
}
