// SPDX-License-Identifier: MIT
// The graphics library: drivers and stroked fonts held in the program,
// adapter detection, graphics mode, result codes, pixels, lines, circles,
// arcs, text styles and text, drawing into the machine's framebuffer.
//
// Coordinates are pixels, x to the right and y downwards from (0, 0).
// Every drawing operation clips to the screen.
#pragma once

#include <cstdint>

// Result codes of GraphResult (0 is success).
constexpr int GraphOk = 0;
constexpr int GraphNoInitGraph = -1;
constexpr int GraphNotDetected = -2;
constexpr int GraphFileNotFound = -3;
constexpr int GraphInvalidDriver = -4;
constexpr int GraphNoLoadMem = -5;
constexpr int GraphFontNotFound = -8;   // a stroked font that was not registered
constexpr int GraphInvalidMode = -10;
constexpr int GraphError = -11;
constexpr int GraphInvalidFont = -13;
constexpr int GraphInvalidFontNum = -14;

// Drivers and fonts the program registers at start-up, in this order.
enum GraphRegistration {
    RegisterCgaDriver,
    RegisterEgaVgaDriver,
    RegisterHercDriver,
    RegisterGothicFont,
    RegisterSmallFont,
    RegistrationCount
};

// Font numbers of GraphSetTextStyle.
constexpr int DefaultFont = 0;   // the 8 x 8 bitmap font
constexpr int SmallFont = 2;
constexpr int GothicFont = 4;
constexpr int HorizontalDirection = 0;

// Resets the library to power-on state (nothing registered, no graphics
// mode).
void GraphReset();

// Registers a driver or font held in the program. Returns a negative
// result on failure (and sets the result code), 0 or more on success.
int GraphRegister(GraphRegistration what);
// Test hook: makes the next registration of `what` fail.
void GraphFailRegistration(GraphRegistration what);

// Adapter detection: driver code (1..10, or GraphNotDetected) and its
// highest mode.
void GraphDetect(int16_t* driver, int16_t* mode);
// Enters graphics mode. driver 0 detects the adapter and takes its highest
// mode; the driver and mode chosen are handed back. Clears the screen and
// resets position, font, direction, size, colour and clipping. Sets the
// result code (a driver that was not registered fails).
void GraphInit(int16_t* driver, int16_t* mode, const char* path);
// Result code of the last operation that sets one; reading resets it to 0.
int GraphResult();
// The library's message text for a result code.
const char* GraphErrorMsg(int code);
// True while graphics mode is on (until a text mode is selected).
bool GraphActive();

// Largest x and y of the graphics mode (of the adapter before the first
// GraphInit). Queries like these never fail.
int GraphMaxX();
int GraphMaxY();
// Aspect factors of the mode: y is always 10000.
void GraphAspectRatio(uint16_t* x, uint16_t* y);
// Highest colour number of the mode: 1, 3 or 15.
int GraphMaxColour();

// Every drawing and style operation below ends the program with
// "BGI Error: Graphics not initialized (use InitGraph)" and exit code 1
// while graphics mode is off.

// Drawing colour of lines, circles, arcs and text. A colour above the
// mode's highest draws the highest (in a 2-colour mode every colour above 0
// is the foreground); 0 is the background.
void GraphSetColour(int colour);
int GraphColour();
// Sets one pixel to a colour (0 erases).
void GraphPutPixel(int x, int y, int colour);
// Moves the current position; draws nothing.
void GraphMoveTo(int x, int y);
// Line from the current position to (x, y), which becomes the current position.
void GraphLineTo(int x, int y);
// Line between two points, both ends included; the current position stays.
void GraphLine(int x1, int y1, int x2, int y2);
// Circle and arc: radius in horizontal pixels, the vertical radius scaled
// by the aspect ratio; angles in degrees counter-clockwise from +x.
void GraphCircle(int x, int y, int radius);
void GraphArc(int x, int y, int start_deg, int end_deg, int radius);
// Text style: DefaultFont (8 x 8 bitmap, size n draws each pixel n x n),
// SmallFont or GothicFont (stroked, scaled by size); size 1 to 10, only
// the horizontal direction. A stroked font that was not registered sets
// GraphFontNotFound and the default font stands in.
void GraphSetTextStyle(int font, int direction, int size);
// Text with its top-left corner at (x, y); the current position stays.
void GraphOutTextXY(int x, int y, const char* text);
// Text at the current position, which moves to the end of the text.
void GraphOutText(const char* text);
// Width in pixels of text in the current style; a query, it never fails.
int GraphTextWidth(const char* text);
