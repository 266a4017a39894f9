#include "platform/render.h"

// Not built yet: filled in by its own change.
const uint32_t PcPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
void RenderDisplay(RenderedDisplay* out, bool) {
    out->width_px = 0;
    out->height_px = 0;
    out->pixels.clear();
}
bool WritePng(const char*, const RenderedDisplay&) { return false; }
