// What the terminal can do beyond its terminfo entry: sixel graphics (asked
// with the primary device attributes, DA1) and the size of a character
// cell in pixels (from the window size, or asked with CSI 16 t).
#pragma once

#include <string>

struct TerminalProbe {
    bool sixel = false;      // DA1 lists attribute 4
    int cell_width_px = 0;   // 0 when unknown
    int cell_height_px = 0;
};

// True when a DA1 answer ("ESC [ ? 62 ; 4 ; 22 c") lists attribute 4.
bool Da1ListsSixel(const std::string& answer);
// Reads the cell size from an answer to CSI 16 t ("ESC [ 6 ; H ; W t");
// false when the text holds none.
bool ParseCellSizeAnswer(const std::string& answer, int* width_px, int* height_px);

// Asks the terminal on in_fd/out_fd, before ncurses takes it over: sends
// CSI 16 t (only when the kernel does not know the cell size) and DA1, and
// reads the answers for at most timeout_ms. DA1 is answered by nearly every
// terminal and comes last, so its answer ends the wait. Keys typed
// meanwhile are lost. A terminal that answers nothing leaves the defaults.
TerminalProbe ProbeTerminal(int in_fd, int out_fd, int timeout_ms);

// The cell size from the kernel's window size (TIOCGWINSZ); false when the
// terminal does not tell it.
bool KernelCellSize(int fd, int* width_px, int* height_px);
