// SPDX-License-Identifier: MIT
// The wires and the value marks, compared pixel by pixel with their worked
// coordinates: forward and back routes, flip-flop wire ends by pin, the
// mark rectangles and their digits, and numbers beyond the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "machine/fonts.h"
#include "machine/machine.h"
#include "services/graphics.h"
#include "tests/support/framebuffer.h"
#include "tests/support/program_run.h"
#include "view/wires_and_marks.h"

namespace {

void Place(int i, int kind, int inputs, int x, int y) {
    Devices[i] = {static_cast<uint8_t>(inputs), static_cast<uint8_t>(kind >= 7 && kind <= 10 ? 2 : 1),
                  static_cast<uint8_t>(kind)};
    Positions[i] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

struct Segment {
    int x1, y1, x2, y2;
};

std::vector<uint8_t> LinesPicture(const std::vector<Segment>& lines) {
    ClearPicture();
    for (const Segment& s : lines) GraphLine(s.x1, s.y1, s.x2, s.y2);
    return Picture();
}

void ExpectWires(const std::vector<Segment>& lines, const std::string& what) {
    const std::vector<uint8_t> expected = LinesPicture(lines);
    ClearPicture();
    DrawWires();
    EXPECT_EQ(Differences(expected, Picture()), "") << what;
}

TEST(Wires, ForwardRoutesTurnAtTheMidpointOfTheirStub) {
    StartViewGraphics();
    DeviceCount = 2;
    Place(1, KindAnd, 2, 100, 100);
    Place(2, KindAnd, 2, 200, 100);
    Sources[2][1] = {1, 1};
    Sources[2][2] = {0, 1};   // a circuit input: no wire
    ExpectWires({{192, 110, 188, 110}, {188, 110, 164, 110}, {164, 110, 164, 115}, {164, 115, 140, 115}},
                "input 1");
    Sources[2][1] = {0, 0};   // the clock: no wire
    Sources[2][2] = {1, 1};
    ExpectWires({{192, 120, 184, 120}, {184, 120, 162, 120}, {162, 120, 162, 115}, {162, 115, 140, 115}},
                "input 2");
}

TEST(Wires, BackRoutesClimbOverTheInputDevice) {
    StartViewGraphics();
    DeviceCount = 2;
    Place(1, KindAnd, 2, 150, 100);
    Place(2, KindAnd, 2, 100, 200);
    Sources[2][1] = {1, 1};
    ExpectWires({{92, 210, 88, 210}, {88, 210, 88, 186}, {88, 186, 194, 186}, {194, 186, 194, 115},
                 {194, 115, 190, 115}},
                "input 1");
    Sources[2][1] = {0, 1};
    Sources[2][2] = {1, 1};
    ExpectWires({{92, 220, 84, 220}, {84, 220, 84, 192}, {84, 192, 194, 192}, {194, 192, 194, 115},
                 {194, 115, 190, 115}},
                "input 2");

    // A gate fed by its own output.
    ClearCircuit();
    DeviceCount = 1;
    Place(1, KindAnd, 2, 100, 100);
    Sources[1][1] = {1, 1};
    ExpectWires({{92, 110, 88, 110}, {88, 110, 88, 86}, {88, 86, 144, 86}, {144, 86, 144, 115},
                 {144, 115, 140, 115}},
                "self-fed");

    // From a Q-bar to the right: the descent stands 8 pixels right of the wire end.
    ClearCircuit();
    DeviceCount = 2;
    Place(1, KindDFlipFlop, 2, 300, 100);
    Place(2, KindAnd, 2, 100, 200);
    Sources[2][1] = {1, 2};
    ExpectWires({{92, 210, 88, 210}, {88, 210, 88, 186}, {88, 186, 348, 186}, {348, 186, 348, 130},
                 {348, 130, 340, 130}},
                "Q-bar to the right");
}

TEST(Wires, FlipFlopWiresEndOnTheirQAndQBarLeads) {
    StartViewGraphics();
    DeviceCount = 2;
    Place(1, KindDFlipFlop, 2, 100, 100);
    Place(2, KindAnd, 2, 200, 100);
    Sources[2][1] = {1, 1};
    Sources[2][2] = {1, 2};
    // D: the wires end 5 pixels short of the leads' ends, at x = 140.
    ExpectWires({{192, 110, 188, 110}, {188, 110, 164, 110}, {164, 110, 164, 110}, {164, 110, 140, 110},
                 {192, 120, 184, 120}, {184, 120, 162, 120}, {162, 120, 162, 130}, {162, 130, 140, 130}},
                "D flip-flop");
    // JK: three inputs put the ends at the leads' ends, x = 145.
    Place(1, KindJKFlipFlop, 3, 100, 100);
    ExpectWires({{192, 110, 188, 110}, {188, 110, 166, 110}, {166, 110, 166, 110}, {166, 110, 145, 110},
                 {192, 120, 184, 120}, {184, 120, 164, 120}, {164, 120, 164, 130}, {164, 130, 145, 130}},
                "JK flip-flop");
}

TEST(Wires, NumbersBeyondTheTablesDrawNothingThere) {
    StartViewGraphics();
    DeviceCount = 2;
    Place(1, KindAnd, 2, 100, 100);
    Place(2, KindAnd, 200, 300, 100);   // NumInputs 200: only the 8 pins of the table
    for (int j = 1; j <= MaxPins; ++j) Sources[2][j] = {150, 1};   // no device 150
    Sources[2][8] = {1, 1};
    const std::vector<uint8_t> pin8 =
        LinesPicture({{292, 180, 260, 180}, {260, 180, 200, 180}, {200, 180, 200, 115}, {200, 115, 140, 115}});
    ClearPicture();
    DrawWires();
    EXPECT_EQ(Differences(pin8, Picture()), "") << "only pin 8 is wired";
    DeviceCount = 30000;   // more devices than the table holds: devices 3 to 100 have no wires
    ClearPicture();
    DrawWires();
    EXPECT_EQ(Differences(pin8, Picture()), "");
}

// The value marks: every pixel of the screen is as expected when each
// listed rectangle is cleared and its digit written at its place, over a
// screen that was lit everywhere.
struct Mark {
    int x1, y1, x2, y2;   // the rectangle, both ends included
    int at_x, at_y;       // the digit's top-left corner
    char digit;
};

std::vector<uint8_t> MarksPicture(const std::vector<Mark>& marks, uint8_t lit) {
    std::vector<uint8_t> picture(static_cast<size_t>(Machine.fb_width_px) * Machine.fb_height_px, lit);
    for (const Mark& m : marks)
        for (int y = m.y1; y <= m.y2; ++y)
            for (int x = m.x1; x <= m.x2; ++x) {
                const int col = x - m.at_x, row = y - m.at_y;
                const bool ink = col >= 0 && col < 8 && row >= 0 && row < 8 &&
                                 ((Font8x8[static_cast<uint8_t>(m.digit)][row] >> (7 - col)) & 1);
                picture[static_cast<size_t>(y) * Machine.fb_width_px + x] = ink ? lit : 0;
            }
    return picture;
}

TEST(ValueMarks, RectanglesAreClearedAndDigitsWrittenAtTheirPlaces) {
    StartViewGraphics();
    const uint8_t lit = static_cast<uint8_t>(GraphColour());
    DeviceCount = 5;
    Place(1, KindAnd, 2, 100, 100);
    InputValues[1][1] = 1;
    OutputValues[1][1] = 1;
    Place(2, KindDFlipFlop, 2, 100, 200);
    InputValues[2][2] = 1;
    OutputValues[2][2] = 1;
    Place(3, 0, 1, 300, 300);    // no kind: input and output marks, no symbol
    InputValues[3][1] = 1;
    Place(4, 11, 1, 400, 100);   // above 10: input marks only
    Place(5, KindOr, 12, 500, 100);   // pins beyond 8 have no value: no mark
    for (int j = 1; j <= MaxPins; ++j) InputValues[5][j] = static_cast<uint8_t>(j % 2);
    std::vector<Mark> marks = {
        {91, 102, 99, 108, 91, 102, '1'},   {91, 112, 99, 118, 91, 112, '0'},   {132, 107, 139, 113, 132, 107, '1'},
        {91, 202, 99, 208, 91, 202, '0'},   {91, 212, 99, 218, 91, 212, '1'},   {137, 202, 144, 208, 137, 202, '0'},
        {137, 222, 144, 228, 137, 222, '1'}, {291, 302, 299, 308, 291, 302, '1'}, {327, 302, 334, 308, 327, 302, '0'},
        {391, 102, 399, 108, 391, 102, '0'}, {582, 157, 589, 163, 582, 157, '0'},
    };
    for (int j = 1; j <= MaxPins; ++j)
        marks.push_back({491, 92 + 10 * j, 499, 98 + 10 * j, 491, 92 + 10 * j, j % 2 ? '1' : '0'});
    const std::vector<uint8_t> expected = MarksPicture(marks, lit);

    std::memset(Machine.framebuffer, lit, sizeof Machine.framebuffer);
    DrawValueMarks();
    EXPECT_EQ(Differences(expected, Picture()), "");
    DrawValueMarks();
    EXPECT_EQ(Differences(expected, Picture()), "") << "a second call leaves the same picture";

    // New values: only the digits change.
    OutputValues[1][1] = 0;
    OutputValues[2][1] = 1;
    OutputValues[2][2] = 0;
    marks[2].digit = '0';
    marks[5].digit = '1';
    marks[6].digit = '0';
    DrawValueMarks();
    EXPECT_EQ(Differences(MarksPicture(marks, lit), Picture()), "");
}

}  // namespace
