// SPDX-License-Identifier: MIT
// ncursesw, loaded when the terminal front-end first needs it rather than
// at start-up.
//
// Linked in the ordinary way, ncursesw and its terminfo library are mapped
// and relocated before main() runs, about half a millisecond of every
// start, also for the headless runs and the window that never draw in a
// terminal. The curses functions the terminal front-end calls are defined
// here instead: the first call opens libncursesw with dlopen (which brings
// libtinfo), and each forwards to the library's own. Without the library
// each fails as curses reports a failure (ERR, nullptr).
#include "terminal/curses_library.h"

#include <dlfcn.h>

namespace {

void* CursesLibrary() {
    static void* library = dlopen("libncursesw.so.6", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// The library's symbol of that name; nullptr without the library.
void* CursesSymbol(const char* name) {
    void* library = CursesLibrary();
    return library ? dlsym(library, name) : nullptr;
}

// The library's variable `name` of type T, or a variable of our own
// holding T{} when there is none.
template <typename T>
T* VariablePlace(const char* name) {
    static T none{};
    T* place = static_cast<T*>(CursesSymbol(name));
    return place ? place : &none;
}

}  // namespace

bool CursesLibraryOpen(std::string* why) {
    if (CursesLibrary()) return true;
    const char* error = dlerror();
    *why = std::string("the terminal front-end needs ncursesw: ") + (error ? error : "libncursesw.so.6 cannot be opened");
    return false;
}

WINDOW** CursesStdscrPlace() {
    static WINDOW** place = VariablePlace<WINDOW*>("stdscr");
    return place;
}
WINDOW** CursesCurscrPlace() {
    static WINDOW** place = VariablePlace<WINDOW*>("curscr");
    return place;
}
int* CursesColsPlace() {
    static int* place = VariablePlace<int>("COLS");
    return place;
}
int* CursesLinesPlace() {
    static int* place = VariablePlace<int>("LINES");
    return place;
}
int* CursesColoursPlace() {
    static int* place = VariablePlace<int>("COLORS");
    return place;
}

// The library's function `name`, as `real`, looked up at its first call.
#define KORVANE_CURSES_REAL(name) static const auto real = reinterpret_cast<decltype(&::name)>(CursesSymbol(#name))

extern "C" {

int alloc_pair(int foreground, int background) {
    KORVANE_CURSES_REAL(alloc_pair);
    return real ? real(foreground, background) : ERR;
}
int beep(void) {
    KORVANE_CURSES_REAL(beep);
    return real ? real() : ERR;
}
int cbreak(void) {
    KORVANE_CURSES_REAL(cbreak);
    return real ? real() : ERR;
}
int clearok(WINDOW* window, bool on) {
    KORVANE_CURSES_REAL(clearok);
    return real ? real(window, on) : ERR;
}
int curs_set(int visibility) {
    KORVANE_CURSES_REAL(curs_set);
    return real ? real(visibility) : ERR;
}
int def_prog_mode(void) {
    KORVANE_CURSES_REAL(def_prog_mode);
    return real ? real() : ERR;
}
void delscreen(SCREEN* screen) {
    KORVANE_CURSES_REAL(delscreen);
    if (real) real(screen);
}
int endwin(void) {
    KORVANE_CURSES_REAL(endwin);
    return real ? real() : ERR;
}
int erase(void) {
    KORVANE_CURSES_REAL(erase);
    return real ? real() : ERR;
}
bool has_colors(void) {
    KORVANE_CURSES_REAL(has_colors);
    return real ? real() : false;
}
int intrflush(WINDOW* window, bool on) {
    KORVANE_CURSES_REAL(intrflush);
    return real ? real(window, on) : ERR;
}
bool is_term_resized(int lines, int columns) {
    KORVANE_CURSES_REAL(is_term_resized);
    return real ? real(lines, columns) : false;
}
int keypad(WINDOW* window, bool on) {
    KORVANE_CURSES_REAL(keypad);
    return real ? real(window, on) : ERR;
}
int move(int y, int x) {
    KORVANE_CURSES_REAL(move);
    return real ? real(y, x) : ERR;
}
SCREEN* newterm(const char* type, FILE* out, FILE* in) {
    KORVANE_CURSES_REAL(newterm);
    return real ? real(type, out, in) : nullptr;
}
int nodelay(WINDOW* window, bool on) {
    KORVANE_CURSES_REAL(nodelay);
    return real ? real(window, on) : ERR;
}
int noecho(void) {
    KORVANE_CURSES_REAL(noecho);
    return real ? real() : ERR;
}
int nonl(void) {
    KORVANE_CURSES_REAL(nonl);
    return real ? real() : ERR;
}
int refresh(void) {
    KORVANE_CURSES_REAL(refresh);
    return real ? real() : ERR;
}
int resize_term(int lines, int columns) {
    KORVANE_CURSES_REAL(resize_term);
    return real ? real(lines, columns) : ERR;
}
int set_escdelay(int ms) {
    KORVANE_CURSES_REAL(set_escdelay);
    return real ? real(ms) : ERR;
}
SCREEN* set_term(SCREEN* screen) {
    KORVANE_CURSES_REAL(set_term);
    return real ? real(screen) : nullptr;
}
int setcchar(cchar_t* cell, const wchar_t* text, const attr_t attributes, NCURSES_PAIRS_T pair, const void* options) {
    KORVANE_CURSES_REAL(setcchar);
    return real ? real(cell, text, attributes, pair, options) : ERR;
}
int start_color(void) {
    KORVANE_CURSES_REAL(start_color);
    return real ? real() : ERR;
}
int tigetflag(const char* name) {
    KORVANE_CURSES_REAL(tigetflag);
    return real ? real(name) : -1;
}
char* tigetstr(const char* name) {
    KORVANE_CURSES_REAL(tigetstr);
    return real ? real(name) : nullptr;
}
int wadd_wch(WINDOW* window, const cchar_t* cell) {
    KORVANE_CURSES_REAL(wadd_wch);
    return real ? real(window, cell) : ERR;
}
int waddnstr(WINDOW* window, const char* text, int length) {
    KORVANE_CURSES_REAL(waddnstr);
    return real ? real(window, text, length) : ERR;
}
int wget_wch(WINDOW* window, wint_t* value) {
    KORVANE_CURSES_REAL(wget_wch);
    return real ? real(window, value) : ERR;
}
int wmove(WINDOW* window, int y, int x) {
    KORVANE_CURSES_REAL(wmove);
    return real ? real(window, y, x) : ERR;
}

}  // extern "C"
