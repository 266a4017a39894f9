// SPDX-License-Identifier: MIT
// The state the console and the graphics library share.
#include "services/graphics_mode.h"

GraphicsModeState GraphicsMode;
