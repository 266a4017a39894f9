// SPDX-License-Identifier: MIT
// The device symbols, compared pixel by pixel with pictures drawn from
// their worked coordinates: the outline, arc and circles, the leads and the
// flip-flop texts of every kind, the size formulas, and non-square pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "machine/machine.h"
#include "services/graphics.h"
#include "tests/support/framebuffer.h"
#include "tests/support/program_run.h"
#include "view/gate_symbols.h"

namespace {

// Checks the device symbols by drawing each picture twice. Worked coordinates are held as lists of
// steps, which are replayed through the plain graphics calls, copied out of the framebuffer and
// compared with what the symbol routine leaves there. Both pictures use the same screen, so each
// is cleared for and copied in turn, and graphics must be started before anything is drawn. Single
// pixels are also probed at fixed points, because a fault in the shared line or arc calls would
// change both pictures alike. The pixel aspect is global state that the widths depend on, and some
// tests set it directly.
bool Lit(int x, int y) { return PixelAt(x, y) != 0; }

// One drawing step of an expected picture, in the worked coordinates.
struct Step {
    enum Kind { Line, Arc, Circle, Text } kind;
    int a, b, c, d;           // line ends; arc or circle centre and radius
    // The default lets lines, arcs and circles be written with their four numbers alone.
    const char* text = "";    // text at (a, b)
};
Step L(int x1, int y1, int x2, int y2) { return {Step::Line, x1, y1, x2, y2}; }
Step RightArc(int x, int y, int r) { return {Step::Arc, x, y, r, 0}; }
Step Ring(int x, int y, int r) { return {Step::Circle, x, y, r, 0}; }
Step T(int x, int y, const char* text) { return {Step::Text, x, y, 0, 0, text}; }

// The lines joining successive points.
std::vector<Step> Poly(std::initializer_list<std::pair<int, int>> points) {
    std::vector<Step> steps;
    // Points into the caller's list, which outlives the loop; null only before the first point.
    const std::pair<int, int>* last = nullptr;
    for (const auto& point : points) {
        if (last) steps.push_back(L(last->first, last->second, point.first, point.second));
        last = &point;
    }
    return steps;
}
// The left list is taken by value, so shared lists such as the flip-flop box can be extended for
// one case without changing for the next.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Replays the steps on a cleared screen and returns a copy of the pixels, which later drawing
// doesn't touch. An empty list gives the blank picture.
std::vector<uint8_t> Expected(const std::vector<Step>& steps) {
    ClearPicture();
    for (const Step& s : steps) switch (s.kind) {
        case Step::Line: GraphLine(s.a, s.b, s.c, s.d); break;
        // The angles run counter-clockwise from 270 through 0 to 90, which is the right half:
        // centre x 115 with radius 15 has its tip at x 130.
        case Step::Arc: GraphArc(s.a, s.b, 270, 90, s.c); break;
        case Step::Circle: GraphCircle(s.a, s.b, s.c); break;
        case Step::Text: GraphOutTextXY(s.a, s.b, s.text); break;
        }
    return Picture();
}

// The expected picture must be copied out before the second clear, since the symbol is drawn on
// the same screen.
void ExpectSymbol(void (*symbol)(int, int, int), int x, int y, int n, const std::vector<Step>& steps,
                  const std::string& what) {
    const std::vector<uint8_t> expected = Expected(steps);
    ClearPicture();
    symbol(x, y, n);
    EXPECT_EQ(Differences(expected, Picture()), "") << what;
}

// The radius is h * AspectY / AspectX, cut to a whole number. For h = 1280 the product is
// 12,800,000, far beyond 16 bits, and dividing by 4167 gives 3071.75, so 3071. The half height is
// 5 * n + 5, which is where 1280 comes from for 255 inputs.
TEST(GateSymbols, SizeFormulas) {
    struct Case {
        int h;
        uint16_t aspect_x;
        int r;
    } cases[] = {
        {15, 10000, 15},   // square pixels: r = h
        {15, 5000, 30},    // pixels half as wide as high
        {15, 7000, 21},    // 21.43 is truncated
        {15, 4167, 35},    // CGA: 35.997 is truncated, not rounded
        {20, 7292, 27},    // EGA: 27.43
        {1280, 4167, 3071},   // 255 inputs: the product stays within 32 bits
    };
    AspectY = 10000;
    for (const Case& c : cases) {
        AspectX = c.aspect_x;
        EXPECT_EQ(AspectRadius(c.h), c.r) << c.h << " at " << c.aspect_x;
    }
    EXPECT_EQ(HalfHeight(0), 5);
    EXPECT_EQ(HalfHeight(2), 15);
    EXPECT_EQ(HalfHeight(8), 45);
}

// Two inputs give a half height of 15, so the back runs from y 100 to 130 and the output leaves at
// y 115. Input i enters at y 100 + 10 * i.
TEST(GateSymbols, AndWithTwoInputsOnSquarePixels) {
    StartViewGraphics();
    ExpectSymbol(DrawAndSymbol, 100, 100, 2,
                 Poly({{100, 100}, {100, 130}, {115, 130}}) + std::vector<Step>{
                     RightArc(115, 115, 15), L(115, 100, 100, 100), L(130, 115, 140, 115),
                     L(90, 110, 100, 110), L(90, 120, 100, 120)},
                 "AND");
    ClearPicture();
    DrawAndSymbol(100, 100, 2);
    // The corners, the tip of the front and the ends of the leads.
    for (auto [x, y] : {std::pair{100, 100}, {100, 130}, {115, 130}, {115, 100}, {130, 115}, {140, 115},
                        {90, 110}, {90, 120}})
        EXPECT_TRUE(Lit(x, y)) << x << "," << y;
    // The first three points lie one pixel beyond the lead ends; the last two lie inside the
    // outline and between the input leads, which must stay dark.
    for (auto [x, y] : {std::pair{141, 115}, {89, 110}, {89, 120}, {116, 115}, {99, 115}})
        EXPECT_FALSE(Lit(x, y)) << x << "," << y;
}

TEST(GateSymbols, EveryKindAtItsWorkedCoordinates) {
    StartViewGraphics();
    struct Case {
        const char* what;
        void (*symbol)(int, int, int);
        int n;
        std::vector<Step> steps;
    };
    const std::vector<Step> two_leads = {L(90, 110, 100, 110), L(90, 120, 100, 120)};
    // The back of OR, NOR and XOR is indented by 5, so their leads run on to x 105 to meet it.
    const std::vector<Step> two_leads_to_back = {L(90, 110, 105, 110), L(90, 120, 105, 120)};
    const std::vector<Step> gate_lead = {L(130, 115, 140, 115)};
    // The box is 40 high for two inputs and for three, and 15 + AspectRadius(20) = 35 wide. The
    // underscore at y 116 forms the bar over the lower Q.
    const std::vector<Step> flip_flop_box =
        Poly({{100, 100}, {100, 140}, {135, 140}, {135, 100}, {100, 100}}) +
        std::vector<Step>{L(135, 110, 145, 110), L(135, 130, 145, 130), T(125, 106, "Q"), T(125, 116, "_"),
                          T(125, 126, "Q")};
    // The negating circle has radius 4 and takes up the last 8 pixels before the output lead. The
    // NAND front therefore ends at x 122 instead of 130, the circle spans 122 to 130, and the lead
    // starts where the AND's does. The inverter with n = 3 has half height 20: its lead starts at
    // 100 + 15 + 20 = 135 and its tip is at 127.
    const Case cases[] = {
        {"NAND", DrawNandSymbol, 2,
         Poly({{100, 100}, {100, 130}, {107, 130}}) +
             std::vector<Step>{RightArc(107, 115, 15), Ring(126, 115, 4), L(107, 100, 100, 100)} + gate_lead +
             two_leads},
        {"OR", DrawOrSymbol, 2,
         Poly({{100, 100}, {105, 110}, {105, 120}, {100, 130}, {115, 130}, {130, 115}, {115, 100}, {100, 100}}) +
             gate_lead + two_leads_to_back},
        {"NOR", DrawNorSymbol, 2,
         Poly({{100, 100}, {105, 110}, {105, 120}, {100, 130}, {111, 130}, {122, 115}, {111, 100}, {100, 100}}) +
             gate_lead + std::vector<Step>{Ring(126, 115, 4)} + two_leads_to_back},
        {"XOR", DrawXorSymbol, 2,
         Poly({{100, 100}, {105, 110}, {105, 120}, {100, 130}}) +
             Poly({{105, 100}, {110, 110}, {110, 120}, {105, 130}, {115, 130}, {130, 115}, {115, 100}, {105, 100}}) +
             gate_lead + two_leads_to_back},
        {"INVERTER", DrawInverterSymbol, 1,
         Poly({{100, 100}, {100, 120}, {117, 110}, {100, 100}}) +
             std::vector<Step>{L(125, 110, 135, 110), Ring(121, 110, 4), L(90, 110, 100, 110)}},
        {"INVERTER with 3 inputs: its height follows n, one lead", DrawInverterSymbol, 3,
         Poly({{100, 100}, {100, 140}, {127, 120}, {100, 100}}) +
             std::vector<Step>{L(135, 120, 145, 120), Ring(131, 120, 4), L(90, 110, 100, 110)}},
        {"AND with 8 inputs", DrawAndSymbol, 8,
         Poly({{100, 100}, {100, 190}, {115, 190}}) +
             std::vector<Step>{RightArc(115, 145, 45), L(115, 100, 100, 100), L(160, 145, 170, 145),
                               L(90, 110, 100, 110), L(90, 120, 100, 120), L(90, 130, 100, 130),
                               L(90, 140, 100, 140), L(90, 150, 100, 150), L(90, 160, 100, 160),
                               L(90, 170, 100, 170), L(90, 180, 100, 180)}},
        {"OR with 0 inputs keeps its indentation points", DrawOrSymbol, 0,
         Poly({{100, 100}, {105, 110}, {105, 100}, {100, 110}, {115, 110}, {120, 105}, {115, 100}, {100, 100}}) +
             std::vector<Step>{L(120, 105, 130, 105)}},
        {"D flip-flop", DrawDFlipFlopSymbol, 2,
         flip_flop_box + two_leads + std::vector<Step>{T(102, 106, "D"), T(102, 116, "Clk")}},
        {"T flip-flop", DrawTFlipFlopSymbol, 2,
         flip_flop_box + two_leads + std::vector<Step>{T(102, 106, "T"), T(102, 116, "Clk")}},
        {"SR flip-flop", DrawSRFlipFlopSymbol, 3,
         flip_flop_box + two_leads +
             std::vector<Step>{L(90, 130, 100, 130), T(102, 106, "S"), T(102, 116, "R"), T(102, 126, "Clk")}},
        {"JK flip-flop", DrawJKFlipFlopSymbol, 3,
         flip_flop_box + two_leads +
             std::vector<Step>{L(90, 130, 100, 130), T(102, 106, "J"), T(102, 116, "K"), T(102, 126, "Clk")}},
    };
    for (const Case& c : cases) ExpectSymbol(c.symbol, 100, 100, c.n, c.steps, c.what);
}

TEST(GateSymbols, DeviceSymbolTakesPositionInputsAndKind) {
    StartViewGraphics();
    const std::vector<uint8_t> expected = Expected({});
    ClearPicture();
    // Three inputs, unlike the two used elsewhere for this kind, show that the count in the device
    // table reaches the symbol.
    DrawNorSymbol(200, 50, 3);
    const std::vector<uint8_t> nor = Picture();
    DeviceCount = 3;
    Devices[1] = {3, 1, KindNor};
    Positions[1] = {200, 50};
    Devices[2] = {2, 1, 0};     // no kind: nothing
    Positions[2] = {100, 100};
    Devices[3] = {1, 3, 11};    // no kind: nothing
    Positions[3] = {300, 100};
    ClearPicture();
    DrawDeviceSymbol(1);
    EXPECT_EQ(Differences(nor, Picture()), "");
    // The screen is cleared once for all four calls, so a pixel left by any of them shows in the
    // comparison.
    ClearPicture();
    DrawDeviceSymbol(2);
    DrawDeviceSymbol(3);
    DrawDeviceSymbol(0);
    DrawDeviceSymbol(MaxDevices + 1);
    EXPECT_EQ(Differences(expected, Picture()), "") << "Kinds 0 and 11 and numbers outside the table draw nothing";
}

TEST(GateSymbols, NonSquarePixelsWidenTheFronts) {
    // Pixels half as wide as high: r = 30, the arc reaches x + 45.
    StartViewGraphics();
    // Set after graphics has started, because starting it sets the aspect for the adapter.
    AspectX = 5000;
    ClearPicture();
    DrawAndSymbol(100, 100, 2);
    // The tip is at 100 + 15 + 30 = 145 and the lead ends 10 further on, at 155.
    EXPECT_TRUE(Lit(145, 115));
    EXPECT_TRUE(Lit(155, 115));
    EXPECT_FALSE(Lit(156, 115));
    EXPECT_TRUE(Lit(100, 130)) << "vertical sizes stay";
    EXPECT_FALSE(Lit(100, 131));

    // CGA, 640 x 200: r = 35, the arc is drawn 35 pixels wide and about 15 high.
    StartViewGraphics("cga");
    // Stops the test here if the aspect differs, as the coordinates below are worked out for this
    // value.
    ASSERT_EQ(AspectX, 4167);
    ExpectSymbol(DrawAndSymbol, 100, 50, 2,
                 Poly({{100, 50}, {100, 80}, {115, 80}}) + std::vector<Step>{
                     RightArc(115, 65, 35), L(115, 50, 100, 50), L(150, 65, 160, 65),
                     L(90, 60, 100, 60), L(90, 70, 100, 70)},
                 "AND on CGA");
    ClearPicture();
    DrawAndSymbol(100, 50, 2);
    EXPECT_TRUE(Lit(150, 65));
    EXPECT_TRUE(Lit(160, 65));
    EXPECT_FALSE(Lit(161, 65));
    // The width is 15 + 47 = 62, so the right side is at x 162 and the output texts start 10 to
    // the left of it, at 152.
    ExpectSymbol(DrawDFlipFlopSymbol, 100, 50, 2,
                 Poly({{100, 50}, {100, 90}, {162, 90}, {162, 50}, {100, 50}}) +
                     std::vector<Step>{L(162, 60, 172, 60), L(162, 80, 172, 80), L(90, 60, 100, 60),
                                       L(90, 70, 100, 70), T(102, 56, "D"), T(102, 66, "Clk"), T(152, 56, "Q"),
                                       T(152, 66, "_"), T(152, 76, "Q")},
                 "D flip-flop on CGA: r = AspectRadius(20) = 47");
}

TEST(GateSymbols, OffScreenPartsAreClipped) {
    StartViewGraphics();
    ClearPicture();
    DrawJKFlipFlopSymbol(-20, 460, 3);   // box from x = -20 to 15, y = 460 to 500
    EXPECT_TRUE(Lit(0, 460));
    // The right side of the box, cut off at the last of the 480 rows.
    EXPECT_TRUE(Lit(15, 479));
    EXPECT_TRUE(Lit(25, 470)) << "the Q lead";
    // The back runs from y -10 to 20 and the front passes the right edge of the screen, so this
    // symbol is clipped at the top and the right, the flip-flop at the left and the bottom.
    DrawAndSymbol(630, -10, 2);
    EXPECT_TRUE(Lit(630, 0));
    EXPECT_TRUE(Lit(620, 0)) << "the first input lead, at y = 0";
}

}  // namespace
