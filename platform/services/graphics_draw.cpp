// SPDX-License-Identifier: MIT
// The graphics library's drawing: pixels, lines, the current position,
// circles and arcs corrected for the aspect ratio. All of it is clipped to
// the screen and stored as palette indices in the machine's framebuffer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "machine/machine.h"
#include "services/graphics.h"
#include "services/graphics_internal.h"

namespace {

using Wide = __int128;   // products of two 32-bit spans must not overflow

// The pixels of a line along its major axis: for k = first..last the minor
// coordinate is the nearest one to the ideal line. The caller orders the
// ends so that the major coordinate grows, which draws a line the same in
// both directions.
template <typename Plot>
void WalkLine(long long major1, long long minor1, long long span_major, long long span_minor, int minor_step,
              long long first, long long last, Plot plot) {
    // Spans below 2^30 keep every product within 64 bits, where division
    // is cheap; the wide form is for coordinates far off the screen.
    constexpr long long Narrow = 1LL << 30;
    if (span_major < Narrow && span_minor < Narrow && last < Narrow) {
        for (long long k = first; k <= last; ++k)
            plot(major1 + k, minor1 + minor_step * ((2 * k * span_minor + span_major) / (2 * span_major)));
        return;
    }
    for (long long k = first; k <= last; ++k) {
        const long long minor =
            minor1 + minor_step * static_cast<long long>((2 * Wide(k) * span_minor + span_major) / (2 * Wide(span_major)));
        plot(major1 + k, minor);
    }
}

// One point of an ellipse: angle in degrees counter-clockwise on screen.
void EllipsePoint(int cx, int cy, double rx, double ry, double angle_deg, long* x, long* y) {
    const double radians = angle_deg * (std::numbers::pi / 180.0);
    *x = cx + std::lround(rx * std::cos(radians));
    *y = cy - std::lround(ry * std::sin(radians));
}

// Draws the part of the ellipse from start_deg to end_deg (end_deg above
// start_deg, at most 360 more) as short lines between points about a pixel
// apart. The points include every multiple of 90 degrees in the range, so
// the extremes lie exactly at rx and ry.
void DrawEllipseArc(int cx, int cy, double rx, double ry, double start_deg, double end_deg, uint8_t index) {
    const double longest = rx > ry ? rx : ry;
    const long per_quadrant = std::max(2L, std::lround(std::ceil(longest * std::numbers::pi / 2.0)));
    const double step = 90.0 / static_cast<double>(per_quadrant);
    long x0, y0;
    EllipsePoint(cx, cy, rx, ry, start_deg, &x0, &y0);
    GraphPlot(x0, y0, index);
    for (long k = std::lround(std::floor(start_deg / step)) + 1;; ++k) {
        const double angle = static_cast<double>(k) * step;
        const double at = angle < end_deg ? angle : end_deg;
        long x1, y1;
        EllipsePoint(cx, cy, rx, ry, at, &x1, &y1);
        GraphRasterLine(x0, y0, x1, y1, index);
        x0 = x1;
        y0 = y1;
        if (angle >= end_deg) break;
    }
}

// Vertical radius of a circle whose radius counts horizontal pixels.
double VerticalRadius(int radius) {
    return static_cast<double>(radius) * Machine.adapter->aspect_x / 10000.0;
}

}  // namespace

void GraphRasterLine(long x1, long y1, long x2, long y2, uint8_t index) {
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = std::llabs(static_cast<long long>(y2) - y1);
    if (dx == 0 && dy == 0) {
        GraphPlot(x1, y1, index);
        return;
    }
    if (dx >= dy) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const long long first = std::max(0LL, -static_cast<long long>(x1));
        const long long last = std::min(dx, static_cast<long long>(Graph.width_px) - 1 - x1);
        WalkLine(x1, y1, dx, dy, y2 >= y1 ? 1 : -1, first, last,
                 [index](long long x, long long y) { GraphPlot(static_cast<long>(x), static_cast<long>(y), index); });
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const long long first = std::max(0LL, -static_cast<long long>(y1));
        const long long last = std::min(dy, static_cast<long long>(Graph.height_px) - 1 - y1);
        WalkLine(y1, x1, dy, dx, x2 >= x1 ? 1 : -1, first, last,
                 [index](long long y, long long x) { GraphPlot(static_cast<long>(x), static_cast<long>(y), index); });
    }
}

void GraphPutPixel(int x, int y, int colour) {
    GraphRequireActive();
    GraphPlot(x, y, GraphColourIndex(colour));
    MachineTouchDisplay();
}

void GraphMoveTo(int x, int y) {
    GraphRequireActive();
    Graph.cp_x = x;
    Graph.cp_y = y;
}

void GraphLineTo(int x, int y) {
    GraphRequireActive();
    GraphRasterLine(Graph.cp_x, Graph.cp_y, x, y, GraphColourIndex(Graph.colour));
    Graph.cp_x = x;
    Graph.cp_y = y;
    MachineTouchDisplay();
}

void GraphLine(int x1, int y1, int x2, int y2) {
    GraphRequireActive();
    GraphRasterLine(x1, y1, x2, y2, GraphColourIndex(Graph.colour));
    MachineTouchDisplay();
}

void GraphCircle(int x, int y, int radius) {
    GraphRequireActive();
    if (radius < 0) return;
    DrawEllipseArc(x, y, radius, VerticalRadius(radius), 0.0, 360.0, GraphColourIndex(Graph.colour));
    MachineTouchDisplay();
}

void GraphArc(int x, int y, int start_deg, int end_deg, int radius) {
    GraphRequireActive();
    if (radius < 0) return;
    const uint8_t index = GraphColourIndex(Graph.colour);
    const int start = ((start_deg % 360) + 360) % 360;
    if (start_deg == end_deg) {   // an empty arc: its one point
        long px, py;
        EllipsePoint(x, y, radius, VerticalRadius(radius), start, &px, &py);
        GraphPlot(px, py, index);
    } else {
        int end = ((end_deg % 360) + 360) % 360;
        if (end <= start) end += 360;
        DrawEllipseArc(x, y, radius, VerticalRadius(radius), start, end, index);
    }
    MachineTouchDisplay();
}
