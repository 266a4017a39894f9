// The command line of the platform: `korvane [options] [FILE]`. The program
// proper takes no arguments; these options choose the front-end, the
// adapter and the headless outputs, and FILE is the circuit file to load
// after the title screen.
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
    std::string scale = "fit";      // window: fit (4:3, sharp) or integer (whole factors only)
    std::string picture = "auto";   // terminal: how graphics mode is drawn: auto, kitty, sixel, braille
    std::string record;             // window and terminal: keys pressed, as a key script
    std::string file;               // the circuit file named on the command line; "" for none
    bool help = false;
    bool version = false;
};

// Parses argv into options. A headless output or --keys with --display
// auto makes the display headless. On an error writes one line saying what
// was wrong (with the nearest option or value when one is close) and
// "Try 'korvane --help'." to standard error; for a FILE that does not
// exist "korvane: FILE: no such file". Returns false after an error (main
// exits with status 2). Called by main() before anything starts.
bool ParseOptions(int argc, char** argv, Options* options);

// The usage text of --help, one screen.
const char* UsageText();

// "korvane " and the version of the project, one line with its line end:
// what --version prints.
const char* VersionText();

// The version alone, "1.1.0".
const char* KorvaneVersion();

// The SUBCOMMANDS section of the manual page in roff (without its .SH
// line): the usage line of each job that runs without the emulated PC
// and what it does, from the same table as the usage text.
std::string SubcommandsManualSection();

// The OPTIONS section of the korvane(1) manual page in roff (without its
// .SH line), made from the same table as the usage text. Used by the
// build's manpage tool.
std::string OptionsManualSection();
