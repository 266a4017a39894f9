// Build-time tool: turns Debian's console fonts (PSF1 with Unicode tables)
// and two Hershey fonts (.jhf) into C++ data compiled into Korvane, so that
// no font file is read at run time.
//
// Usage: fontgen OUT.cpp VGA8.psf.gz VGA14.psf.gz VGA16.psf.gz GOTHIC.jhf SMALL.jhf
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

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

void EmitBitmapFont(std::ostream& out, const char* name, const ConsoleFont& font) {
    out << "const uint8_t " << name << "[256][" << font.height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        const auto found = font.glyph_of.find(Cp437ToUnicode[code]);
        out << "    {";
        for (int row = 0; row < font.height; ++row) {
            const int byte = (code == 0 || found == font.glyph_of.end())
                                 ? 0
                                 : font.glyphs[static_cast<size_t>(found->second) * font.height + row];
            out << (row ? ", " : "") << byte;
        }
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
        << "#include \"platform/fonts.h\"\n\n";
    const char* bitmap_names[3] = {"Font8x8", "Font8x14", "Font8x16"};
    const int heights[3] = {8, 14, 16};
    for (int f = 0; f < 3; ++f) {
        ConsoleFont font;
        if (!ParsePsf1(ReadGzip(argv[2 + f]), &font) || font.height != heights[f]) {
            std::fprintf(stderr, "fontgen: %s is no 8x%d PSF1 font with a Unicode table\n", argv[2 + f], heights[f]);
            return 1;
        }
        EmitBitmapFont(out, bitmap_names[f], font);
    }
    if (!EmitStrokeFont(out, "GothicStrokes", argv[5]) || !EmitStrokeFont(out, "SmallStrokes", argv[6])) {
        std::fprintf(stderr, "fontgen: cannot read the Hershey fonts %s, %s\n", argv[5], argv[6]);
        return 1;
    }
    std::ofstream file(argv[1]);
    file << out.str();
    return file ? 0 : 1;
}
