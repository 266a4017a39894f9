// SPDX-License-Identifier: MIT
// The graphics library's core: registration of the drivers and fonts held
// in the program, adapter detection, entering and leaving graphics mode,
// result codes and their messages, the mode's queries and the drawing colour.
#include <cstring>

#include "machine/machine.h"
#include "services/console.h"
#include "services/graphics.h"
#include "services/graphics_internal.h"
#include "services/session.h"

GraphicsState Graph;

namespace {

// The highest graphics mode of each adapter, by driver code (index 0 unused).
constexpr int HighestMode[11] = {0, 4, 5, 1, 1, 3, 1, 0, 5, 2, 0};

bool IsDriverCode(int code) { return code >= 1 && code <= 10; }

// The registered driver that drives the adapter with this driver code:
// CGA for CGA, MCGA and AT&T 400; EGA/VGA for EGA, EGA64, EGA mono, VGA and
// IBM 8514; Herc for Hercules and the 3270 PC.
GraphRegistration DriverFor(int code) {
    switch (code) {
    case 1: case 2: case 8:
        return RegisterCgaDriver;
    case 7: case 10:
        return RegisterHercDriver;
    default:
        return RegisterEgaVgaDriver;
    }
}

// Checks a driver and mode asked for against the adapter present; sets the
// result code and returns false when graphics cannot start with them.
bool CanEnterMode(int driver, int mode) {
    const AdapterInfo* adapter = Machine.adapter;
    if (driver < 0 || driver > 10) {
        Graph.result = GraphInvalidDriver;
        return false;
    }
    if (!IsDriverCode(driver) || driver != adapter->bgi_code || adapter->graphics_width_px == 0) {
        Graph.result = GraphNotDetected;
        return false;
    }
    if (!Graph.registered[DriverFor(driver)]) {
        Graph.result = GraphFileNotFound;   // not held in the program, and no file is read
        return false;
    }
    if (mode != HighestMode[driver]) {
        Graph.result = GraphInvalidMode;
        return false;
    }
    return true;
}

// The state right after GraphInit: position, text style, colour.
void SetModeDefaults() {
    Graph.cp_x = 0;
    Graph.cp_y = 0;
    Graph.font = DefaultFont;
    Graph.direction = HorizontalDirection;
    Graph.size = 1;
    Graph.colour = Graph.colours - 1;
    GraphForgetText();
}

}  // namespace

void GraphReset() {
    std::memset(&Graph, 0, sizeof Graph);
    GraphicsMode = {};
    Graph.size = 1;
}

int GraphRegister(GraphRegistration what) {
    if (what < 0 || what >= RegistrationCount) {
        Graph.result = GraphError;
        return GraphError;
    }
    const bool is_font = what == RegisterGothicFont || what == RegisterSmallFont;
    if (Graph.fail_next[what]) {
        Graph.fail_next[what] = false;
        Graph.result = is_font ? GraphInvalidFont : GraphInvalidDriver;
        return Graph.result;
    }
    Graph.registered[what] = true;
    Graph.result = GraphOk;
    switch (what) {
    case RegisterCgaDriver: return 1;
    case RegisterEgaVgaDriver: return 9;
    case RegisterHercDriver: return 7;
    case RegisterGothicFont: return GothicFont;
    default: return SmallFont;
    }
}

void GraphFailRegistration(GraphRegistration what) {
    if (what >= 0 && what < RegistrationCount) Graph.fail_next[what] = true;
}

void GraphDetect(int16_t* driver, int16_t* mode) {
    const int code = Machine.adapter->bgi_code;
    if (!IsDriverCode(code) || Machine.adapter->graphics_width_px == 0) {
        *driver = GraphNotDetected;
        *mode = 0;
        Graph.result = GraphNotDetected;
        return;
    }
    *driver = static_cast<int16_t>(code);
    *mode = static_cast<int16_t>(HighestMode[code]);
}

void GraphInit(int16_t* driver, int16_t* mode, const char*) {
    if (*driver == 0) {
        int16_t detected_mode = 0;
        GraphDetect(driver, &detected_mode);
        if (*driver == GraphNotDetected) return;
        *mode = detected_mode;
    }
    if (!CanEnterMode(*driver, *mode)) return;
    const AdapterInfo* adapter = Machine.adapter;
    Graph.width_px = adapter->graphics_width_px;
    Graph.height_px = adapter->graphics_height_px;
    Graph.colours = adapter->graphics_colours;
    MachineSetGraphicsMode(Graph.width_px, Graph.height_px, Graph.colours);
    GraphicsMode = {true, GraphShowTypedLine};
    SetModeDefaults();
    Graph.result = GraphOk;
}

int GraphResult() {
    const int code = Graph.result;
    Graph.result = GraphOk;
    return code;
}

const char* GraphErrorMsg(int code) {
    switch (code) {
    case GraphOk: return "No error";
    case GraphNoInitGraph: return "Graphics not initialized (use InitGraph)";
    case GraphNotDetected: return "No graphics hardware detected";
    case GraphFileNotFound: return "Graphics driver not found";
    case GraphInvalidDriver: return "Invalid graphics driver";
    case GraphNoLoadMem: return "Not enough memory to load the graphics driver";
    case GraphFontNotFound: return "Font not found";
    case GraphInvalidMode: return "Invalid graphics mode for the selected driver";
    case GraphError: return "Graphics error";
    case GraphInvalidFont: return "Invalid font";
    case GraphInvalidFontNum: return "Invalid font number";
    default: return "Unknown graphics error";
    }
}

bool GraphActive() { return GraphicsMode.on; }

// Before the first GraphInit the sizes are those of the adapter present.
int GraphMaxX() { return (Graph.width_px ? Graph.width_px : Machine.adapter->graphics_width_px) - 1; }
int GraphMaxY() { return (Graph.height_px ? Graph.height_px : Machine.adapter->graphics_height_px) - 1; }

void GraphAspectRatio(uint16_t* x, uint16_t* y) {
    *x = Machine.adapter->aspect_x;
    *y = 10000;
}

int GraphMaxColour() {
    const int colours = Graph.colours ? Graph.colours : Machine.adapter->graphics_colours;
    return colours > 0 ? colours - 1 : 0;
}

void GraphRequireActive() {
    if (GraphicsMode.on) return;
    ConsoleWriteText("BGI Error: Graphics not initialized (use InitGraph)");
    ConsoleWriteLineEnd();
    SessionExit(1);
}

uint8_t GraphColourIndex(int colour) {
    if (colour <= 0) return 0;
    const int highest = Graph.colours - 1;
    return static_cast<uint8_t>(colour > highest ? highest : colour);
}

void GraphSetColour(int colour) {
    GraphRequireActive();
    Graph.colour = colour;
}

int GraphColour() { return Graph.colour; }
