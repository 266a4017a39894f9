// SPDX-License-Identifier: MIT
// Opening the window front-end's window and renderer.
#pragma once

#include <SDL.h>

#include <string>

struct Options;

// Starts SDL's video on a driver that shows a window (--display auto leaves
// the console's own graphics device to the terminal front-end), opens the
// window "Korvane", resizable, at the largest whole factor of the emulated
// screen's 4:3 frame that the desktop has room for, and its renderer:
// SDL's choice, or its software renderer where OpenGL would only be
// emulated on the processor (a child process looks, so that SDL's video
// starts once, already knowing its renderer). False with the reason when no display can be
// opened; the caller then closes what was opened and stops SDL.
bool WindowOpenVideo(const Options& options, SDL_Window** window, SDL_Renderer** renderer, std::string* why);
