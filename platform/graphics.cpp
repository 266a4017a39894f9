// Temporary: the start-up's part of the graphics library until the whole
// library lands.
#include "platform/graphics.h"

#include "platform/machine.h"

namespace {
// Set only once GraphInit has switched the mode; a failed GraphInit leaves it as it was.
bool active = false;
// Holds a failure until GraphResult reads it; a later successful GraphInit does not clear it.
int result = 0;
}  // namespace

void GraphReset() { active = false; result = 0; }
int GraphRegister(GraphRegistration) { return 0; }
void GraphFailRegistration(GraphRegistration) {}
void GraphDetect(int16_t* driver, int16_t* mode) {
    *driver = static_cast<int16_t>(Machine.adapter->bgi_code);
    *mode = 0;
}
// Whatever driver and mode the caller passes in are overwritten by GraphDetect before they are
// looked at.
void GraphInit(int16_t* driver, int16_t* mode, const char*) {
    GraphDetect(driver, mode);
    // Leaves before the mode switch, so the display stays as it was and the caller learns of the
    // failure only through GraphResult.
    if (*driver < 1) { result = GraphNotDetected; return; }
    MachineSetGraphicsMode(Machine.adapter->graphics_width_px, Machine.adapter->graphics_height_px,
                           Machine.adapter->graphics_colours);
    active = true;
}
// Reading clears the value: after a failed GraphInit the first call gives GraphNotDetected, the
// next 0.
int GraphResult() { const int r = result; result = 0; return r; }
const char* GraphErrorMsg(int) { return "Graphics error"; }
bool GraphActive() { return active; }
void GraphLeave() { active = false; }
// Coordinates start at 0, so a frame buffer 640 wide gives 639.
int GraphMaxX() { return Machine.fb_width_px - 1; }
int GraphMaxY() { return Machine.fb_height_px - 1; }
void GraphAspectRatio(uint16_t* x, uint16_t* y) { *x = Machine.adapter->aspect_x; *y = 10000; }
int GraphMaxColour() { return Machine.fb_colours - 1; }
void GraphSetColour(int) {}
int GraphColour() { return 0; }
void GraphPutPixel(int, int, int) {}
void GraphMoveTo(int, int) {}
void GraphLineTo(int, int) {}
void GraphLine(int, int, int, int) {}
void GraphCircle(int, int, int) {}
void GraphArc(int, int, int, int, int) {}
void GraphSetTextStyle(int, int, int) {}
void GraphOutTextXY(int, int, const char*) {}
void GraphOutText(const char*) {}
int GraphTextWidth(const char*) { return 0; }
void GraphShowTypedLine(const char*, bool) {}
