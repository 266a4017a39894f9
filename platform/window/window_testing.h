// SPDX-License-Identifier: MIT
// Test hooks of the window front-end: what a test needs to look at the
// window and to act on it as a user would, without a display of its own
// (SDL's offscreen video driver and dummy audio driver).
#pragma once

#include "window/audio.h"
#include "window/picture.h"

// Whether the window front-end is running (started and not yet closed).
bool WindowIsOpen();
// Whether the window is full screen (Alt+Enter toggles it).
bool WindowIsFullScreen();
// Resizes the window as a drag of its border would, and handles the events
// that follow.
void WindowResize(int w, int h);
// The picture itself is read back with WindowPictureReadBack and placed
// with WindowPicturePlace and WindowFitPicture (picture.h); the square wave
// and the audio device with SquareWaveFill and WindowAudioDeviceOpen
// (audio.h).
