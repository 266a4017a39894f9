// SPDX-License-Identifier: MIT
// Build-time tool: draws Korvane's icon with Korvane's own graphics.
//
// The program's AND symbol (the one the graphic view draws, two inputs) is
// drawn by the graphics library into the framebuffer of the emulated VGA,
// in yellow on blue, and the square around it is written out:
//   OUT_DIR/korvane-48.png    the 48 x 48 pixels around the gate, one to one
//   OUT_DIR/korvane-128.png   the 64 x 64 pixels around it, each 2 x 2
//   OUT_DIR/korvane-256.png   the same, each 4 x 4
//   OUT_DIR/korvane.svg       the same 64 x 64 pixels as squares of a
//                             scalable picture
//
//   draw_icon OUT_DIR        exit status 0 when every file was written
#include <cstdio>
#include <string>

#include "circuit/program_state.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "services/graphics.h"
#include "services/session.h"
#include "view/gate_symbols.h"

namespace {

constexpr int Background = 1;   // PC blue
constexpr int Ink = 14;         // PC yellow
constexpr int Square_px = 64;   // the square of the 128 and 256 pixel icons and the SVG
// The top left of the 64 pixel square and of the gate's body inside it: the
// two-input AND reaches from 10 pixels left of its body to 40 right of it,
// and 30 pixels down.
constexpr int SquareX_px = 100, SquareY_px = 100;
constexpr int GateX_px = SquareX_px + 17, GateY_px = SquareY_px + 17;

// Draws the gate on the blue square, in the emulated VGA's graphics mode.
bool DrawGate() {
    PowerOn(FindAdapter("vga"), &NullFrontend);
    for (int what = 0; what < RegistrationCount; ++what) GraphRegister(GraphRegistration(what));
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    if (GraphResult() != GraphOk) return false;
    GraphAspectRatio(&AspectX, &AspectY);
    for (int y = 0; y < Square_px; ++y)
        for (int x = 0; x < Square_px; ++x) GraphPutPixel(SquareX_px + x, SquareY_px + y, Background);
    GraphSetColour(Ink);
    DrawAndSymbol(GateX_px, GateY_px, 2);
    return true;
}

uint32_t ColourAt(int x, int y) { return PcPalette[Machine.framebuffer[y * Machine.fb_width_px + x] & 15]; }

// The size x size pixels from (left, top) of the framebuffer, each made
// factor x factor pixels.
RenderedDisplay Cut(int left, int top, int size, int factor) {
    RenderedDisplay image{size * factor, size * factor, {}};
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) image.pixels.push_back(ColourAt(left + x / factor, top + y / factor));
    return image;
}

std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
    return text;
}

// The 64 pixel square as an SVG: the blue square, then one rectangle for
// each run of yellow pixels in a row.
std::string Svg() {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 64 64\" "
                      "shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"64\" height=\"64\" fill=\"" + Hex(PcPalette[Background]) + "\"/>\n<g fill=\"" +
           Hex(PcPalette[Ink]) + "\">\n";
    for (int y = 0; y < Square_px; ++y)
        for (int x = 0; x < Square_px;) {
            if (ColourAt(SquareX_px + x, SquareY_px + y) != PcPalette[Ink]) {
                ++x;
                continue;
            }
            int end = x;
            while (end < Square_px && ColourAt(SquareX_px + end, SquareY_px + y) == PcPalette[Ink]) ++end;
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                   std::to_string(end - x) + "\" height=\"1\"/>\n";
            x = end;
        }
    return svg + "</g>\n</svg>\n";
}

bool WriteText(const std::string& path, const std::string& text) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!DrawGate()) {
        std::fprintf(stderr, "draw_icon: the graphics mode did not start\n");
        return 1;
    }
    const int inset_px = (Square_px - 48) / 2;
    const bool written = WritePng((dir + "/korvane-48.png").c_str(), Cut(SquareX_px + inset_px, SquareY_px + inset_px, 48, 1)) &&
                         WritePng((dir + "/korvane-128.png").c_str(), Cut(SquareX_px, SquareY_px, Square_px, 2)) &&
                         WritePng((dir + "/korvane-256.png").c_str(), Cut(SquareX_px, SquareY_px, Square_px, 4)) &&
                         WriteText(dir + "/korvane.svg", Svg());
    if (!written) std::fprintf(stderr, "draw_icon: cannot write the icons into %s\n", dir.c_str());
    return written ? 0 : 1;
}
