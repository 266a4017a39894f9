// SPDX-License-Identifier: MIT
// The terminal front-end: the emulated PC in the text terminal it runs in.
#pragma once

#include <string>

struct FrontendOps;
struct Options;

// Takes over the terminal: asks it about sixel graphics, then ncursesw on the
// alternate screen, with handlers that give the terminal back on a signal.
// nullptr with the reason when standard input and output are no terminal, TERM
// is unset, unknown or cannot place the cursor, or the --record file cannot be
// written. Sets options->adapter to the adapter that fits when none was given,
// so it runs before the machine is reset with that adapter.
const FrontendOps* StartTerminalFrontend(Options* options, std::string* why);

// The adapter whose text screen fits a terminal of this many lines: "vga"
// (80 x 50) from 50 lines, "ega" (80 x 43) from 43, otherwise "ega64", an
// 80 x 25 colour adapter whose 640 x 350 graphics suits a small terminal's
// picture best.
const char* AdapterForTerminalLines(int lines);
