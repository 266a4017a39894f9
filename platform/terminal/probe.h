// What the terminal can do beyond its terminfo entry: sixel graphics (asked
// with the primary device attributes, DA1) and the size of a character
// cell in pixels (from the window size, or asked with CSI 16 t).
#pragma once

#include <string>

struct TerminalProbe {
    bool kitty = false;      // answers the kitty graphics protocol's query
    bool sixel = false;      // DA1 lists attribute 4
    int cell_width_px = 0;   // 0 when unknown
    int cell_height_px = 0;
};

// How graphics mode is drawn in the terminal.
enum class PictureKind { Braille, Sixel, Kitty };

// The picture for a --picture choice ("auto", "kitty", "sixel",
// "braille"): auto takes the kitty graphics protocol where the terminal
// answered its query, else sixel where DA1 lists it and the cell size is
// known, else braille. Called by StartTerminalFrontend.
PictureKind PictureFor(const std::string& choice, const TerminalProbe& probe);

// True when a DA1 answer ("ESC [ ? 62 ; 4 ; 22 c") lists attribute 4.
bool Da1ListsSixel(const std::string& answer);
// True when the answers hold the OK of the kitty graphics query that
// ProbeTerminal sends ("ESC _ G i=31 ; OK ESC \").
bool AnswersKittyGraphics(const std::string& answers);
// The query ProbeTerminal sends for the kitty graphics protocol: a 1 x 1
// image that is only checked, never stored or shown.
extern const char KittyGraphicsQuery[];

// Reads the cell size from an answer to CSI 16 t ("ESC [ 6 ; H ; W t");
// false when the text holds none.
bool ParseCellSizeAnswer(const std::string& answer, int* width_px, int* height_px);

// Asks the terminal on in_fd/out_fd, before ncurses takes it over: sends
// CSI 16 t (only when the kernel does not know the cell size), the kitty
// graphics query (only with ask_kitty: the Linux console prints what it
// does not know of it) and DA1, and reads the answers for at most
// timeout_ms. DA1 is answered by nearly every terminal and comes last, so
// its answer ends the wait. Keys typed meanwhile are lost. A terminal that
// answers nothing leaves the defaults.
TerminalProbe ProbeTerminal(int in_fd, int out_fd, int timeout_ms, bool ask_kitty);

// The cell size from the kernel's window size (TIOCGWINSZ); false when the
// terminal does not tell it.
bool KernelCellSize(int fd, int* width_px, int* height_px);
