// SPDX-License-Identifier: MIT
// Access to the generated bitmap fonts.
#include "machine/fonts.h"

const uint8_t* FontGlyph(int cell_height_px, uint8_t cp437) {
    if (cell_height_px >= 16) return Font8x16[cp437];
    if (cell_height_px >= 14) return Font8x14[cp437];
    return Font8x8[cp437];
}
