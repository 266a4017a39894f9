// SPDX-License-Identifier: MIT
// ncursesw, opened when the terminal front-end first needs it rather than
// at start-up (curses_library.cpp). The terminal's sources include this
// instead of <curses.h>: the library's variables (stdscr, curscr, COLS,
// LINES, COLORS) are read where the opened library keeps them.
#pragma once

#include <curses.h>

#include <string>

// Opens the library once; false, with the loader's reason in why, when it
// cannot be opened. The functions of curses.h the front-end calls do
// nothing and fail (ERR, nullptr) without it.
bool CursesLibraryOpen(std::string* why);

// Where the opened library keeps each variable; a variable of 0 or nullptr
// of our own when it could not be opened.
WINDOW** CursesStdscrPlace();
WINDOW** CursesCurscrPlace();
int* CursesColsPlace();
int* CursesLinesPlace();
int* CursesColoursPlace();

#define stdscr (*CursesStdscrPlace())
#define curscr (*CursesCurscrPlace())
#define COLS (*CursesColsPlace())
#define LINES (*CursesLinesPlace())
#define COLORS (*CursesColoursPlace())
