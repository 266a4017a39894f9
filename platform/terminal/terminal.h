// The terminal front-end: the emulated PC in the text terminal it runs in.
#pragma once

#include <string>

struct FrontendOps;
struct Options;

// Takes over the terminal; nullptr with the reason when standard input and
// output are no terminal. Picks the adapter that fits when none was given.
const FrontendOps* StartTerminalFrontend(Options* options, std::string* why);
