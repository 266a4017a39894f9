// SPDX-License-Identifier: MIT
// The window front-end: the emulated PC in an SDL2 window.
#pragma once

#include <string>

struct FrontendOps;
struct Options;

// Opens the window; nullptr with the reason when no display can be opened.
const FrontendOps* StartWindowFrontend(Options* options, std::string* why);
