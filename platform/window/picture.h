// The picture of the window front-end: the machine's display rendered at
// its native resolution into a texture, and drawn scaled by a whole factor
// into a 4:3 frame, centred and letterboxed, with nearest-neighbour pixels.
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

// The 4:3 frame of an emulated screen native_width_px wide, scaled into a
// drawable of window_w x window_h: the largest whole multiple of
// native_width_px x (3/4 of it) that fits, centred; in a drawable smaller
// than one frame, the largest 4:3 rectangle that fits. Non-square pixels
// of the emulated screen are stretched to fill the frame.
WindowPictureRect WindowFitPicture(int native_width_px, int window_w, int window_h);

// Makes the picture's texture and state for a window's renderer. Called by
// StartWindowFrontend once the renderer exists; WindowPictureClose undoes it.
void WindowPictureOpen(SDL_Renderer* renderer);
void WindowPictureClose();

// Renders the machine's display with the given cursor blink phase into the
// texture, then draws it. Called by the present hook and by the blink.
void WindowPictureUpdate(bool blink_on);
// Draws the texture as it stands (after a resize, an expose, full screen).
void WindowPictureRedraw();
// The blink phase the texture was last rendered with.
bool WindowPictureBlinkPhase();

// Draws the picture into the back buffer, reads the whole drawable back as
// 0xRRGGBB pixels, row by row, then presents it. For tests.
bool WindowPictureReadBack(int* width_px, int* height_px, std::vector<uint32_t>* pixels);
// Where the picture was last drawn in the drawable.
WindowPictureRect WindowPicturePlace();
