// The command line of the platform. The program proper takes no arguments;
// these options choose the front-end, the adapter and the headless outputs.
#pragma once

#include <string>

struct Options {
    std::string display = "auto";   // auto, window, terminal, headless
    std::string adapter;            // empty: the front-end's default (vga)
    std::string keys;               // headless key script; "" or "-": standard input
    std::string transcript;         // headless outputs; "" for none, "-" standard output
    std::string events;
    std::string screen;
    std::string screenshot;
    std::string record;             // window and terminal: keys pressed, as a key script
    std::string scale = "fit";      // window: fit (4:3, sharp scaling) or integer (whole factors)
    std::string picture = "auto";   // terminal graphics: auto, kitty, sixel or braille
    bool help = false;
};

// Parses argv into options. On an error writes the usage text to standard
// error and returns false (main exits with status 2).
bool ParseOptions(int argc, char** argv, Options* options);

// The usage text of --help, one screen.
const char* UsageText();

// The korvane(1) manual page in roff, made from the same table as the
// usage text. Written by the build's manpage tool.
std::string ManualPage();
