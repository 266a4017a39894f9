// SPDX-License-Identifier: MIT
// The command line of the platform: `korvane [options] [FILE]`. The program
// proper takes no arguments; these options choose the front-end, the
// adapter and the headless outputs, and FILE is the circuit file to load
// after the title screen.
#pragma once

#include <string>
#include <vector>

// The front-end --display asks for: auto tries the window, then the
// terminal, then headless.
enum class DisplayChoice { Auto = 1, Window, Terminal, Headless };
// How --scale fits the picture into the window: to the window at 4:3 with
// sharp scaling, or by whole factors only.
enum class ScaleChoice { Fit = 1, Integer };
// How --picture draws graphics mode in the terminal: auto takes the best
// the terminal answers to.
enum class PictureChoice { Auto = 1, Kitty, Sixel, Braille };

// The name of a choice as the command line writes it ("auto", "window",
// "integer", "sixel", ...).
const char* DisplayChoiceName(DisplayChoice choice);
const char* ScaleChoiceName(ScaleChoice choice);
const char* PictureChoiceName(PictureChoice choice);

struct Options {
    DisplayChoice display = DisplayChoice::Auto;
    std::string adapter;            // empty: the front-end's default (vga)
    std::string keys;               // headless key script; "" or "-": standard input
    std::string transcript;         // headless outputs; "" for none, "-" standard output
    std::string events;
    std::string screen;
    std::string screenshot;
    ScaleChoice scale = ScaleChoice::Fit;           // window
    PictureChoice picture = PictureChoice::Auto;    // terminal
    std::string record;             // window and terminal: keys pressed, as a key script
    std::string vcd;                // every front-end: the session's waveform; "" for none
    std::string names;              // with vcd: the names file of an imported circuit; "" for none
    std::string gtkw;               // with vcd: a GTKWave save file showing every signal; "" for none
    std::string file;               // the circuit file named on the command line; "" for none
    bool help = false;
    bool version = false;
};

// Parses argv into options. A long option may be shortened to any prefix
// that names one option only ("--disp"). A headless output or --keys with
// --display auto makes the display headless; --record cannot go with it.
// On an error writes one line saying what was wrong (with the nearest
// option or value when one is close) and "Try 'korvane --help'." to
// standard error; for a FILE that does not exist "korvane: FILE: no such
// file". Returns false after an error, with options partly filled.
bool ParseOptions(int argc, char** argv, Options* options);

// The long options of the table, in the order the help lists them
// ("--display", ..., "--help").
std::vector<std::string> OptionNames();

// The usage text of --help, one screen, no line wider than 80 columns.
const char* UsageText();

// "korvane " and the version of the project on its first line, then the
// copyright and the licence (MIT): what --version prints.
const char* VersionText();

// The version alone, "1.1.0".
const char* KorvaneVersion();

// The SUBCOMMANDS section of the manual page in roff (without its .SH
// line): the usage line of each job that runs without the emulated PC
// and what it does, from the same table as the usage text.
std::string SubcommandsManualSection();

// The OPTIONS section of the korvane(1) manual page in roff (without its
// .SH line), made from the same table as the usage text.
std::string OptionsManualSection();
