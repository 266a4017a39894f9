// SPDX-License-Identifier: MIT
// The graphics library: registration, detection and GraphInit with its
// result codes, the error line without graphics, lines, clipping, circles
// and arcs with the aspect correction, text, colours, and the echo of the
// console's line input in graphics mode. Checked in the framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless.h"
#include "machine/fonts.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "services/console.h"
#include "services/graphics.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "tests/support/framebuffer.h"
#include "tests/support/program_run.h"

namespace {

using Pixel = std::pair<int, int>;

// ASSERT_GE returns only from this helper, not from the calling test, so a failed registration
// skips the remaining ones while the test itself carries on.
void RegisterEverything() {
    for (int what = 0; what < RegistrationCount; ++what) ASSERT_GE(GraphRegister(GraphRegistration(what)), 0);
}

// Resets the machine with the adapter and enters its graphics mode.
void StartGraphics(const std::string& adapter = "vga") {
    // The reset has to come before the registrations, since it drops those made for the previous
    // machine.
    PrepareMachine("", adapter);
    RegisterEverything();
    // Driver 0 asks GraphInit to detect the adapter. It then writes the chosen driver and mode
    // back through the pointers.
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    // Reading the result also resets it, so a later GraphResult in the test reports only on what
    // was done after this point.
    ASSERT_EQ(GraphResult(), GraphOk) << adapter;
}

// Collects the coordinates of every pixel that is not colour 0, over the framebuffer size of the
// current mode. The colours themselves are lost, so tests that care about them read PixelAt
// instead.
std::set<Pixel> Ink() {
    std::set<Pixel> ink;
    for (int y = 0; y < Machine.fb_height_px; ++y)
        for (int x = 0; x < Machine.fb_width_px; ++x)
            if (PixelAt(x, y)) ink.insert({x, y});
    return ink;
}

struct Box {
    int left, top, right, bottom;
};
Box BoundsOf(const std::set<Pixel>& ink) {
    // Each side starts beyond any screen position, so that the first pixel replaces it. With no
    // ink the box stays inverted (left 1 << 30, right -1), which makes comparisons of the left or
    // top side with a real position fail.
    Box box{1 << 30, 1 << 30, -1, -1};
    for (const auto& [x, y] : ink) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// Runs an operation expected to end the program; returns its exit code.
template <typename Operation>
int ExitCodeOf(Operation operation) {
    try {
        operation();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    // -1 means the operation returned normally, and it differs from the exit codes 0, 1 and 124
    // the tests meet. Exceptions other than ProgramExit pass through to the test framework.
    return -1;
}

TEST(Graphics, InitTakesTheAdaptersModeAndSetsTheDefaults) {
    struct Case {
        const char* adapter;
        int driver, mode, max_x, max_y, max_colour;
    } cases[] = {
        {"cga", 1, 4, 639, 199, 1},     {"mcga", 2, 5, 639, 479, 1},    {"ega", 3, 1, 639, 349, 15},
        {"ega64", 4, 1, 639, 349, 3},   {"egamono", 5, 3, 639, 349, 1}, {"ibm8514", 6, 1, 1023, 767, 15},
        {"herc", 7, 0, 719, 347, 1},    {"att400", 8, 5, 639, 399, 1},  {"vga", 9, 2, 639, 479, 15},
        {"pc3270", 10, 0, 719, 349, 1},
    };
    for (const auto& c : cases) {
        PrepareMachine("", c.adapter);
        RegisterEverything();
        // The mode starts at an invalid -1 to prove that detection overwrites it. Reading back
        // mode 0 for herc would otherwise prove nothing.
        int16_t driver = 0, mode = -1;
        GraphInit(&driver, &mode, "");
        EXPECT_EQ(GraphResult(), GraphOk) << c.adapter;
        EXPECT_EQ(GraphResult(), GraphOk) << "reading the result resets it";
        EXPECT_EQ(driver, c.driver) << c.adapter;
        EXPECT_EQ(mode, c.mode) << c.adapter;
        EXPECT_TRUE(GraphActive());
        EXPECT_EQ(GraphMaxX(), c.max_x) << c.adapter;
        EXPECT_EQ(GraphMaxY(), c.max_y) << c.adapter;
        EXPECT_EQ(GraphMaxColour(), c.max_colour) << c.adapter;
        EXPECT_EQ(GraphColour(), c.max_colour) << c.adapter;
        EXPECT_EQ(GraphTextWidth("abc"), 24) << "the 8 x 8 font at size 1";
        uint16_t aspect_x = 0, aspect_y = 0;
        GraphAspectRatio(&aspect_x, &aspect_y);
        EXPECT_EQ(aspect_x, Machine.adapter->aspect_x);
        EXPECT_EQ(aspect_y, 10000);
        // The event names the size in pixels, one more than the highest coordinate: 639 and 479
        // are logged as 640 480.
        EXPECT_NE(HeadlessEvents().find("mode graphics " + std::to_string(c.max_x + 1) + " " +
                                        std::to_string(c.max_y + 1)),
                  std::string::npos);
        GraphOutText("ab");   // at the current position (0, 0), which moves on by the width
        GraphOutText("c");
        const std::set<Pixel> ink = Ink();
        // "ab" fills x 0 to 15, so ink at 16 or beyond can only come from "c". The right bound of
        // 23 then shows that "c" began exactly one string width along and not further.
        EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](const Pixel& p) { return p.first >= 16; })) << c.adapter;
        EXPECT_LE(BoundsOf(ink).right, 23) << c.adapter;
    }
}

TEST(Graphics, InitAgainClearsTheScreenAndRestoresTheDefaults) {
    StartGraphics();
    // Colour, font, position and a pixel are all moved off their defaults, so that each check
    // below would notice a setting that survived the second GraphInit.
    GraphSetColour(4);
    GraphSetTextStyle(GothicFont, HorizontalDirection, 5);
    GraphMoveTo(100, 100);
    GraphPutPixel(5, 5, 9);
    // This time the driver and mode are requested outright, with the pair that detection yields on
    // a VGA, so the explicit path is tested as well.
    int16_t driver = 9, mode = 2;
    GraphInit(&driver, &mode, "");
    EXPECT_EQ(GraphResult(), GraphOk);
    EXPECT_EQ(PixelAt(5, 5), 0);
    EXPECT_EQ(GraphColour(), 15);
    EXPECT_EQ(GraphTextWidth("ab"), 16);
    GraphLineTo(3, 0);   // from the current position (0, 0)
    // The comparison with the whole ink set proves two things at once: the line began at (0, 0)
    // rather than (100, 100), and nothing drawn earlier is left.
    EXPECT_EQ(Ink(), (std::set<Pixel>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(Graphics, InitFailuresSetTheirResultCodeAndLeaveGraphicsOff) {
    struct Case {
        const char* adapter;
        int skip_registration;   // -1: register everything
        int16_t driver, mode;
        int expected;
    } cases[] = {
        {"none", -1, 0, 0, GraphNotDetected},
        {"vga", RegisterEgaVgaDriver, 0, 0, GraphFileNotFound},
        {"cga", RegisterCgaDriver, 0, 0, GraphFileNotFound},
        {"pc3270", RegisterHercDriver, 0, 0, GraphFileNotFound},
        {"ibm8514", RegisterEgaVgaDriver, 0, 0, GraphFileNotFound},
        {"vga", -1, 1, 4, GraphNotDetected},   // a CGA driver on a VGA
        {"vga", -1, 9, 7, GraphInvalidMode},
        {"vga", -1, 42, 0, GraphInvalidDriver},
    };
    for (const auto& c : cases) {
        PrepareMachine("", c.adapter);
        for (int what = 0; what < RegistrationCount; ++what)
            if (what != c.skip_registration) GraphRegister(GraphRegistration(what));
        int16_t driver = c.driver, mode = c.mode;
        GraphInit(&driver, &mode, "");
        // The code is kept in a variable because a second call to GraphResult would already return
        // GraphOk.
        const int code = GraphResult();
        EXPECT_EQ(code, c.expected) << c.adapter << " driver " << c.driver;
        EXPECT_FALSE(GraphActive()) << c.adapter;
        EXPECT_EQ(Machine.display, DisplayKind::Text) << c.adapter;
    }
}

TEST(Graphics, EveryResultCodeHasItsOwnMessage) {
    const int codes[] = {GraphOk,        GraphNoInitGraph, GraphNotDetected, GraphFileNotFound,
                         GraphInvalidDriver, GraphNoLoadMem, GraphFontNotFound, GraphInvalidMode,
                         GraphError,     GraphInvalidFont, GraphInvalidFontNum};
    std::set<std::string> messages;
    for (int code : codes) messages.insert(GraphErrorMsg(code));
    // A set drops duplicates, so equal sizes mean that no two codes share a message. A new result
    // code must be added to the list above to be covered.
    EXPECT_EQ(messages.size(), std::size(codes));
    EXPECT_STREQ(GraphErrorMsg(GraphNoInitGraph), "Graphics not initialized (use InitGraph)");
    EXPECT_STREQ(GraphErrorMsg(-99), "Unknown graphics error");
}

TEST(Graphics, AFailedRegistrationEndsTheStartUpWithItsLine) {
    struct Case {
        GraphRegistration what;
        std::string line;
    } cases[] = {
        {RegisterGothicFont, "Gothic: Invalid font\n"},
        {RegisterSmallFont, "Small: Invalid font\n"},
        {RegisterCgaDriver, "CGA: Invalid graphics driver\n"},
        {RegisterHercDriver, "Herc: Invalid graphics driver\n"},
    };
    for (const auto& c : cases) {
        // The keys would quit the program with exit code 0 if the start-up went on, so a
        // registration failure that was ignored shows up as a wrong exit code instead of a wait
        // for input.
        PrepareMachine("qy");
        GraphFailRegistration(c.what);
        EXPECT_EQ(ExitCodeOf([] { MainProgram(); }), 1) << c.line;
        EXPECT_EQ(HeadlessTranscript(), c.line);
        EXPECT_EQ(HeadlessEvents(), "exit 1\n") << "no mode is set before the registrations";
    }
    // The failure is armed for one registration only: the first attempt uses it up and the second
    // succeeds.
    PrepareMachine("");
    GraphFailRegistration(RegisterSmallFont);
    EXPECT_LT(GraphRegister(RegisterSmallFont), 0);
    EXPECT_GE(GraphRegister(RegisterSmallFont), 0) << "only the next registration fails";
}

TEST(Graphics, DrawingWithoutGraphicsEndsWithTheBgiError) {
    // Lambdas without captures convert to plain function pointers, so a drawing call with its
    // arguments fits in one table row. A new drawing function needs a row here to be covered.
    const std::pair<const char*, void (*)()> operations[] = {
        {"SetColour", [] { GraphSetColour(7); }},
        {"PutPixel", [] { GraphPutPixel(1, 1, 1); }},
        {"MoveTo", [] { GraphMoveTo(1, 1); }},
        {"LineTo", [] { GraphLineTo(1, 1); }},
        {"Line", [] { GraphLine(0, 0, 5, 5); }},
        {"Circle", [] { GraphCircle(50, 50, 4); }},
        {"Arc", [] { GraphArc(50, 50, 270, 90, 10); }},
        {"SetTextStyle", [] { GraphSetTextStyle(DefaultFont, HorizontalDirection, 1); }},
        {"OutTextXY", [] { GraphOutTextXY(0, 0, "x"); }},
        {"OutText", [] { GraphOutText("x"); }},
    };
    for (const auto& [name, operation] : operations) {
        // Graphics can be off for two reasons, never started or replaced by a text mode, and both
        // must end the program with the same line. The machine is prepared afresh each time
        // because the transcript is compared as a whole.
        for (bool after_text_mode : {false, true}) {
            PrepareMachine("");
            RegisterEverything();
            if (after_text_mode) {   // graphics was on, then the console selected a text mode
                int16_t driver = 0, mode = 0;
                GraphInit(&driver, &mode, "");
                ConsoleSetTextMode(TextMode80x25Colour);
            }
            EXPECT_EQ(ExitCodeOf(operation), 1) << name;
            EXPECT_EQ(HeadlessTranscript(), "BGI Error: Graphics not initialized (use InitGraph)\n") << name;
        }
    }
    // The queries never fail.
    PrepareMachine("");
    // Without graphics the size and colour queries answer with the VGA figures. The empty
    // transcript at the end shows that none of them took the error path that the drawing calls
    // take.
    EXPECT_FALSE(GraphActive());
    EXPECT_EQ(GraphMaxX(), 639);
    EXPECT_EQ(GraphMaxY(), 479);
    EXPECT_EQ(GraphMaxColour(), 15);
    EXPECT_EQ(GraphResult(), GraphOk);
    EXPECT_EQ(HeadlessTranscript(), "");
}

TEST(Graphics, LinesIncludeBothEndsAndLookTheSameBothWays) {
    StartGraphics();
    struct Case {
        int x1, y1, x2, y2;
        size_t pixels;
    } cases[] = {{10, 10, 20, 10, 11}, {10, 10, 10, 3, 8}, {0, 0, 9, 9, 10}, {5, 5, 5, 5, 1}, {0, 0, 10, 3, 11}};
    for (const auto& c : cases) {
        ClearPicture();
        GraphLine(c.x1, c.y1, c.x2, c.y2);
        const std::set<Pixel> forward = Ink();
        EXPECT_EQ(forward.size(), c.pixels);
        EXPECT_TRUE(forward.count({c.x1, c.y1}) && forward.count({c.x2, c.y2}));
        ClearPicture();
        GraphLine(c.x2, c.y2, c.x1, c.y1);
        // Drawing from the other end must give the very same pixels, also where the exact line
        // passes halfway between two rows. Otherwise redrawing a line in colour 0 from its far end
        // would leave specks.
        EXPECT_EQ(Ink(), forward);
    }
    ClearPicture();   // a shallow line steps once per half of its run
    GraphLine(0, 0, 10, 3);
    // Each y is 3x / 10 rounded to the nearest row with halves going up: x 2 gives 0.6 and row 1,
    // x 5 gives 1.5 and row 2, x 8 gives 2.4 and still row 2.
    EXPECT_EQ(Ink(), (std::set<Pixel>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2},
                                      {9, 3}, {10, 3}}));
}

TEST(Graphics, EverythingIsClippedToTheScreen) {
    StartGraphics();
    GraphLine(-100, -100, 700, 700);   // crosses the whole screen
    std::set<Pixel> ink = Ink();
    EXPECT_TRUE(ink.count({0, 0}));
    EXPECT_TRUE(ink.count({479, 479}));
    // Only the points (0, 0) to (479, 479) of the diagonal lie on the 640 x 480 screen, since the
    // height runs out first.
    EXPECT_EQ(ink.size(), 480u);
    ClearPicture();
    // The two ends are 4000000000 apart, more than a 32-bit int can hold, so the run must be
    // computed in a wider type, and clipping must come before any stepping along the line.
    GraphLine(-2000000000, 5, 2000000000, 5);   // far ends are no work and no harm
    GraphLine(700, 0, 900, 400);
    GraphCircle(-50, -50, 20);
    // These two points miss the screen by a single pixel, one to the right and one above, to catch
    // a bound that is off by one.
    GraphPutPixel(640, 0, 15);
    GraphPutPixel(0, -1, 15);
    GraphOutTextXY(636, 476, "W");   // only its top-left part shows
    ink = Ink();
    for (int x = 0; x < 640; ++x) EXPECT_TRUE(ink.count({x, 5}));
    const Box box = BoundsOf(ink);
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 639);
    EXPECT_LE(box.bottom, 479);
    // The horizontal line accounts for exactly 640 pixels, and the other line, the circle and the
    // two points lie wholly outside, so any surplus belongs to the W. Of its 8 x 8 cell only the 4
    // x 4 corner from (636, 476) fits.
    EXPECT_GT(ink.size(), 640u) << "part of the W is drawn";
}

TEST(Graphics, CirclesAndArcsAreCorrectedForTheAspectRatio) {
    struct Case {
        const char* adapter;
        int radius;
        int start, end;   // start == end - 360: a circle
        Box expected;     // relative to the centre
    } cases[] = {
        {"vga", 15, 0, 360, {-15, -15, 15, 15}},
        {"cga", 4, 0, 360, {-4, -2, 4, 2}},       // 4 x 4167 / 10000 = 1.7
        {"cga", 30, 0, 360, {-30, -13, 30, 13}},  // 12.5 rounds to 13
        {"vga", 15, 270, 90, {0, -15, 15, 15}},   // the right half
        {"cga", 30, 270, 90, {0, -13, 30, 13}},
        {"vga", 10, 0, 90, {0, -10, 10, 0}},      // counter-clockwise from +x: up and right
        {"vga", 10, 90, 180, {-10, -10, 0, 0}},
    };
    for (const auto& c : cases) {
        StartGraphics(c.adapter);
        // An arc from 270 to 90 has a difference of -180 and goes to GraphArc, which must run on
        // through 0 degrees and so draw the right half.
        if (c.end - c.start == 360)
            GraphCircle(100, 100, c.radius);
        else
            GraphArc(100, 100, c.start, c.end, c.radius);
        // With the centre at (100, 100) the largest radius, 30, stays on the 200 rows of the CGA,
        // so clipping cannot shrink the box.
        const Box box = BoundsOf(Ink());
        EXPECT_EQ(box.left - 100, c.expected.left) << c.adapter << " r " << c.radius << " " << c.start;
        EXPECT_EQ(box.top - 100, c.expected.top) << c.adapter << " r " << c.radius << " " << c.start;
        EXPECT_EQ(box.right - 100, c.expected.right) << c.adapter << " r " << c.radius << " " << c.start;
        EXPECT_EQ(box.bottom - 100, c.expected.bottom) << c.adapter << " r " << c.radius << " " << c.start;
    }
    StartGraphics();   // a circle is closed and symmetric, and leaves its centre free
    GraphCircle(100, 100, 4);
    const std::set<Pixel> ink = Ink();
    EXPECT_FALSE(ink.count({100, 100}));
    for (const auto& [x, y] : ink) {
        // Mirroring about the centre 100 turns x into 200 - x, so a pixel at 96 needs a partner at
        // 104.
        EXPECT_TRUE(ink.count({200 - x, y}) && ink.count({x, 200 - y})) << x << "," << y;
        int neighbours = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) neighbours += (dx || dy) && ink.count({x + dx, y + dy});
        // On a closed outline each pixel touches at least two others among its eight neighbours.
        // The end of a gap would touch only one. The term (dx || dy) keeps a pixel from counting
        // itself.
        EXPECT_GE(neighbours, 2) << "a gap at " << x << "," << y;
    }
}

TEST(Graphics, BitmapTextDrawsTheFontsPixelsScaledBySize) {
    StartGraphics();
    GraphSetColour(14);
    GraphOutTextXY(10, 20, "A");
    // Bit 7 of a font row is its leftmost pixel, hence the shift by 7 - col. Background pixels are
    // checked for 0 as well, so stray ink inside the cell fails too.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(PixelAt(10 + col, 20 + row), ((Font8x8[static_cast<uint8_t>('A')][row] >> (7 - col)) & 1) ? 14 : 0) << row << "," << col;
    ClearPicture();
    GraphSetTextStyle(DefaultFont, HorizontalDirection, 3);
    // Two characters of 8 pixels at size 3 make 48. In the loop below, the division by 3 maps each
    // 3 x 3 block to one font pixel: x 0 to 2 read column 0, x 21 to 23 read column 7.
    EXPECT_EQ(GraphTextWidth("AB"), 48);
    GraphOutTextXY(0, 0, "A");
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(PixelAt(x, y), ((Font8x8[static_cast<uint8_t>('A')][y / 3] >> (7 - x / 3)) & 1) ? 14 : 0) << y << "," << x;
}

TEST(Graphics, TwoAndFourColourModesStoreTheirColours) {
    StartGraphics("cga");
    // Colour 7 is above the highest colour of this mode, yet the line must be stored as 1, the
    // only value besides the background.
    GraphSetColour(7);
    GraphLine(0, 0, 3, 0);
    GraphPutPixel(5, 0, 12);
    GraphPutPixel(1, 0, 0);   // erasing
    EXPECT_EQ(PixelAt(0, 0), 1);
    EXPECT_EQ(PixelAt(1, 0), 0);
    EXPECT_EQ(PixelAt(5, 0), 1) << "every colour above 0 is the foreground";
    StartGraphics("ega64");
    GraphPutPixel(0, 0, 2);
    GraphPutPixel(1, 0, 7);
    EXPECT_EQ(PixelAt(0, 0), 2);
    EXPECT_EQ(PixelAt(1, 0), 3) << "a colour above the highest draws the highest";
    StartGraphics("vga");
    GraphPutPixel(0, 0, 9);
    EXPECT_EQ(PixelAt(0, 0), 9);
}

TEST(Graphics, StrokedTextIsScaledAndPlacedByItsTopLeftCorner) {
    StartGraphics();
    GraphSetTextStyle(SmallFont, HorizontalDirection, 6);
    const int small_width = GraphTextWidth("Hello");
    GraphOutTextXY(100, 100, "Hello");
    Box box = BoundsOf(Ink());
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.left, 104);
    EXPECT_GE(box.top, 99);
    EXPECT_LE(box.top, 101);
    EXPECT_LE(box.right, 100 + small_width);
    // No letter of "Hello" goes below the baseline, so the height of the ink is the cap height.
    EXPECT_NEAR(box.bottom - box.top, 13, 1) << "cap height at size 6";
    GraphSetTextStyle(SmallFont, HorizontalDirection, 3);
    // Stroked text scales with its size, so half the size gives about half the width. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(GraphTextWidth("Hello"), small_width / 2, 1);
    ClearPicture();
    GraphSetTextStyle(GothicFont, HorizontalDirection, 5);
    GraphMoveTo(50, 50);
    GraphOutText("Ab");
    const int gothic_width = GraphTextWidth("Ab");
    GraphOutText("c");   // continues at the end of "Ab"
    box = BoundsOf(Ink());
    // GraphOutText must have advanced the position by the width of "Ab". Had it stayed at x 50,
    // "c" would lie over the first letters and the ink would not reach past the end of "Ab".
    EXPECT_GT(box.right, 50 + gothic_width);
    EXPECT_GE(box.bottom - box.top, 35);
    // A font that was not registered: the default font stands in.
    PrepareMachine("");
    // Only the driver is registered after the reset, so graphics starts but the Gothic font cannot
    // be found.
    GraphRegister(RegisterEgaVgaDriver);
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    // Takes away the result of GraphInit, so that the next reading speaks for GraphSetTextStyle
    // alone.
    GraphResult();
    GraphSetTextStyle(GothicFont, HorizontalDirection, 1);
    EXPECT_EQ(GraphResult(), GraphFontNotFound);
    EXPECT_EQ(GraphTextWidth("ab"), 16);
    // A font number that does not exist has its own code, distinct from the one for a known font
    // that is merely not registered.
    GraphSetTextStyle(77, HorizontalDirection, 1);
    EXPECT_EQ(GraphResult(), GraphInvalidFontNum);
}

// A front-end that hands over one key each time the program asks and
// keeps a copy of the framebuffer as it was at that moment.
struct KeyFeed {
    std::string keys;
    // Index in keys of the next one to hand over. It runs on across several reads within one test.
    size_t next = 0;
    // Frame n is taken just before key n is handed over, so it shows the effect of the keys before
    // it: frame 0 shows none, frame 1 the first key.
    std::vector<std::vector<uint8_t>> frames;
};
// Global because the front-end table holds plain function pointers, which leave FeedPoll no other
// way to reach its state.
KeyFeed Feed;

void FeedPoll(int) {
    // While a key still waits there is nothing to do. Without this return, repeated polls would
    // add frames and break the match between frame and key numbers.
    if (Machine.key_count > 0) return;
    Feed.frames.emplace_back(Machine.framebuffer, Machine.framebuffer + Machine.fb_width_px * Machine.fb_height_px);
    // The exception ends a read that wants more keys than the script holds, which would otherwise
    // wait forever. The frame above has already been stored by then.
    if (Feed.next >= Feed.keys.size()) throw ProgramExit{124};
    MachinePushKey(static_cast<uint8_t>(Feed.keys[Feed.next++]));
}
void Ignore() {}
void IgnoreHz(unsigned) {}
void IgnoreLine(const char*) {}
void IgnoreCode(unsigned char) {}
void IgnoreExit(int) {}
// The entries are matched by position, so their order must follow the fields of FrontendOps. Only
// the poll does any work here.
const FrontendOps FeedFrontend = {"feed", Ignore, FeedPoll, IgnoreHz, IgnoreHz, IgnoreLine, IgnoreCode, IgnoreExit};

// The pixels of an 8 x 8 glyph at (x, y) in a frame are exactly the glyph's.
bool ShowsGlyph(const std::vector<uint8_t>& frame, int x, int y, uint8_t code) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // The row length of 640 is fixed, so the frame must come from a mode that wide. The
            // pixels around the strokes must be 0, so anything showing through behind the
            // character fails.
            const bool ink = frame[(y + row) * 640 + x + col] != 0;
            if (ink != static_cast<bool>((Font8x8[code][row] >> (7 - col)) & 1)) return false;
        }
    return true;
}

TEST(Graphics, TypedLineShowsAfterThePromptAndLeavesNoTrace) {
    // The first read takes five keys: 1, 2, Backspace, 3 and Enter, which leaves 13. The last two,
    // 7 and Enter, are for the second read.
    Feed = {"12\b3\r7\r", 0, {}};
    // The machine is powered on directly instead of through PrepareMachine, so that FeedFrontend
    // supplies the keys.
    PowerOn(FindAdapter("vga"), &FeedFrontend);
    RegisterEverything();
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    GraphSetColour(7);
    GraphLine(160, 4, 250, 4);   // something under the place of the echo
    // The prompt has 21 characters of 8 pixels, so the echo begins at x 168 and its second
    // character at 176. The line at y 4 runs beneath both.
    GraphOutTextXY(0, 0, " Enter X coordinate: ");
    const std::vector<uint8_t> before(Machine.framebuffer, Machine.framebuffer + 640 * 480);
    EXPECT_EQ(ConsoleReadNumber(), 13);
    ASSERT_EQ(Feed.frames.size(), 5u);
    EXPECT_TRUE(ShowsGlyph(Feed.frames[1], 168, 0, '1'));
    EXPECT_TRUE(ShowsGlyph(Feed.frames[2], 168, 0, '1'));
    EXPECT_TRUE(ShowsGlyph(Feed.frames[2], 176, 0, '2'));
    // The point (180, 4) lies in the cell of the erased 2, where the line in colour 7 must be
    // back. Clearing the cell to 0 would not be enough.
    EXPECT_EQ(Feed.frames[3][4 * 640 + 180], 7) << "Backspace gives back what lay under the 2";
    EXPECT_TRUE(ShowsGlyph(Feed.frames[4], 176, 0, '3'));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Machine.framebuffer)) << "Enter leaves no trace";
    // The view changes one letter of the prompt: the echo still follows the whole prompt.
    for (int x = 56; x <= 64; ++x)
        for (int y = 0; y <= 8; ++y) GraphPutPixel(x, y, 0);
    // The X is the eighth character of the prompt, at x 7 * 8 = 56. An echo placed after the text
    // drawn last would now start at 64 instead of 168.
    GraphOutTextXY(56, 0, "Y");
    // Only the frames are dropped. The key index stays, so the next read goes on with the 7, and
    // its frame numbers count from 0 again.
    Feed.frames.clear();
    EXPECT_EQ(ConsoleReadNumber(), 7);
    ASSERT_EQ(Feed.frames.size(), 2u);
    EXPECT_TRUE(ShowsGlyph(Feed.frames[1], 168, 0, '7'));
    EXPECT_TRUE(ShowsGlyph(Feed.frames[1], 56, 0, 'Y'));
}

}  // namespace
