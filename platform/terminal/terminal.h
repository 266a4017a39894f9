// The terminal front-end: the emulated PC in the text terminal it runs in.
#pragma once

#include <string>

struct FrontendOps;
struct Options;

// Takes over the terminal; nullptr with the reason when standard input and
// output are no terminal. Picks the adapter that fits when none was given.
const FrontendOps* StartTerminalFrontend(Options* options, std::string* why);

// The adapter whose text screen fits a terminal of this many lines: "vga"
// (80 x 50) from 50 lines, "ega" (80 x 43) from 43, otherwise "ega64", an
// 80 x 25 colour adapter whose 640 x 350 graphics suits a small terminal's
// picture best. Called by StartTerminalFrontend when no --adapter is given.
const char* AdapterForTerminalLines(int lines);
