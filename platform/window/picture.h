// SPDX-License-Identifier: MIT
// The picture of the window front-end: the machine's display rendered at
// its native resolution, scaled with sharp edges (sharp_scale.h) into a
// 4:3 frame centred in the window, black around it, and kept in a
// streaming texture of the frame's size. Only the rows a change touched
// are scaled again, so a blinking cursor costs next to nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Where the emulated screen sits in the window's drawable, in pixels.
struct WindowPictureRect {
    int x;
    int y;
    int w;
    int h;
};

// The 4:3 frame of an emulated screen native_width_px wide in a drawable
// of window_w x window_h, centred. With whole_factors false (--scale fit)
// the largest 4:3 rectangle that fits; with it true (--scale integer) the
// largest whole multiple of native_width_px x (3/4 of it) that fits, and
// in a drawable smaller than one such frame the largest 4:3 rectangle.
// Every adapter's picture is 4:3: non-square pixels are stretched.
WindowPictureRect WindowFitPicture(int native_width_px, int window_w, int window_h, bool whole_factors);

// Makes the picture's state for a window's renderer; whole_factors as for
// WindowFitPicture. Expects the renderer made; WindowPictureClose undoes it.
void WindowPictureOpen(SDL_Renderer* renderer, bool whole_factors);
void WindowPictureClose();

// Renders the machine's display with the given cursor blink phase, scales
// the rows that changed and shows them.
void WindowPictureUpdate(bool blink_on);
// Shows the cursor in a new blink phase: only its cell is rendered and
// scaled again.
void WindowPictureBlink(bool blink_on);
// Draws the whole window anew (after a resize, an expose, full screen).
void WindowPictureRedraw();
// The blink phase the picture was last rendered with.
bool WindowPictureBlinkPhase();

// Draws the picture into the back buffer, reads the whole drawable back as
// 0xRRGGBB pixels, row by row, then presents it. For tests.
bool WindowPictureReadBack(int* width_px, int* height_px, std::vector<uint32_t>* pixels);
// Where the picture was last drawn in the drawable.
WindowPictureRect WindowPicturePlace();
