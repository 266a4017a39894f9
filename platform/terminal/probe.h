// SPDX-License-Identifier: MIT
// What the terminal can do beyond its terminfo entry: sixel graphics (asked
// with the primary device attributes, DA1, then its largest picture and
// its colour registers), the kitty graphics protocol, and the size of a
// character cell in pixels (from the window size, or asked with CSI 16 t).
#pragma once

#include <string>

struct TerminalProbe {
    bool kitty = false;      // answers the kitty graphics protocol's query
    bool sixel = false;      // DA1 lists attribute 4
    int sixel_max_width_px = 0;    // the largest sixel picture it draws; 0 when it did not say
    int sixel_max_height_px = 0;
    int sixel_registers = 0;       // its colour registers for sixel; 0 when it did not say
    int cell_width_px = 0;   // 0 when unknown
    int cell_height_px = 0;
};

// What ProbeTerminal asks besides the cell size and DA1: the kitty query
// only where its answer can come back and the picture may be kitty; the
// sixel limits only where the picture may be sixel (and DA1 lists it).
struct ProbeQuestions {
    bool kitty = false;
    bool sixel_limits = false;
};

// The questions for a --picture choice on a terminal of type `term`
// (TERM, may be null) whose environment says, by `multiplexed`, that a
// multiplexer (tmux, screen) sits between Korvane and the terminal: a
// multiplexer keeps an unknown APC sequence for itself (tmux takes it as
// the pane's title), and the Linux console prints it.
ProbeQuestions QuestionsFor(const std::string& choice, const char* term, bool multiplexed);

// Whether the environment (TMUX, STY, or a TERM of screen or tmux) says a
// terminal multiplexer runs between Korvane and the terminal.
bool UnderMultiplexer();

// How graphics mode is drawn in the terminal.
enum class PictureKind { Braille, Sixel, Kitty };

// The smallest sixel picture worth drawing: below it a terminal's limit
// would shrink the schematic's text past reading, and braille serves better.
constexpr int SixelSmallestWidth_px = 320;
constexpr int SixelSmallestHeight_px = 240;

// The picture for a --picture choice ("auto", "kitty", "sixel",
// "braille"): auto takes the kitty graphics protocol where the terminal
// answered its query, else sixel where DA1 lists it, the cell size is
// known and the terminal told a largest picture of at least the smallest
// size above, else braille.
PictureKind PictureFor(const std::string& choice, const TerminalProbe& probe);

// Reads the answer to a graphics attribute query (XTSMGRAPHICS) for item
// `item` (1 colour registers, 2 sixel geometry): "ESC [ ? item ; 0 ; V1 [; V2] S".
// False when the text holds none or its status is not 0 (success).
bool ParseGraphicsAttribute(const std::string& answers, int item, int* v1, int* v2);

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
// graphics query (only when asked) and DA1, and reads the answers for at
// most timeout_ms. Where DA1 lists sixel and the limits are asked, a
// second round asks the largest sixel picture (CSI ? 2 ; 1 ; 0 S) and the
// colour registers (CSI ? 1 ; 1 ; 0 S), DA1 again closing it: the value
// 0 is ignored by a read, but xterm answers only a query that has all
// three numbers. DA1 is answered
// by nearly every terminal and comes last, so its answer ends each wait.
// Keys typed meanwhile are lost. A terminal that answers nothing leaves
// the defaults.
TerminalProbe ProbeTerminal(int in_fd, int out_fd, int timeout_ms, const ProbeQuestions& questions);

// The cell size from the kernel's window size (TIOCGWINSZ); false when the
// terminal does not tell it.
bool KernelCellSize(int fd, int* width_px, int* height_px);
