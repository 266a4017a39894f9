// SPDX-License-Identifier: MIT
// The text console: 80-column text modes, windows, cursor, colours, text
// output, keys, line input, tone and delay, and the text video memory.
//
// It keeps its own state (mode, window, cursor, colours) and draws into the
// machine's text video memory. Positions are 1-based; cursor positions are
// relative to the current window, window corners to the whole screen.
#pragma once

#include <cstddef>
#include <cstdint>

// Text mode numbers the program uses.
constexpr int TextMode80x25Colour = 3;
constexpr int TextMode80x25Mono = 7;
constexpr int TextModeFont8x8 = 259;   // mode 3 with the 8 x 8 font: 43 or 50 rows

// Longest line the line input takes.
constexpr int LineInputMax = 126;

// Resets the console to power-on state (no text mode set yet: mode 3 look).
// Expects the machine reset.
void ConsoleReset();

// Selects a text mode: ends graphics mode, clears the screen, makes the
// whole screen the window, restores the start-up colours (7 on 0).
// Mode 259 gives 43 rows on EGA, 50 on VGA; any other mode gives 25 rows.
void ConsoleSetTextMode(int mode);
// Rows of the current text screen.
int ConsoleScreenRows();

// Sets the window to columns x1..x2 and rows y1..y2 of the screen; the
// cursor goes to its top left. Corners outside the screen leave it as it was.
void ConsoleSetWindow(int x1, int y1, int x2, int y2);
// Fills the window with blanks in the current background; cursor to (1, 1).
void ConsoleClearWindow();
// Places the cursor at column x, row y of the window (ignored outside it).
void ConsoleGotoXY(int x, int y);
int ConsoleCursorX();
int ConsoleCursorY();

// Text colours by PC palette number; the attribute of later output.
void ConsoleSetTextColour(int colour);
void ConsoleSetBackground(int colour);

// Output at the cursor in the current colours. Output wraps at the window's
// right edge; a line end on its bottom row scrolls the window up one row.
void ConsoleWriteChar(uint8_t cp437);
void ConsoleWriteText(const char* text);
// Lines of codes other than CR and LF, each ended by a line feed alone:
// the same screen, cursor and transcript as ConsoleWriteText of the same
// lines each ended by CR LF, for many lines at a time.
void ConsoleWriteLines(const char* lines, size_t length);
// Right-aligned in at least width columns (a minimum, not a cut).
void ConsoleWriteTextWidth(const char* text, int width);
void ConsoleWriteNumber(long value, int width = 0);
void ConsoleWriteBool(bool value, int width = 0);
// Carriage return and line feed.
void ConsoleWriteLineEnd();

// Key test: true when a key is waiting; consumes nothing. Polls the
// front-end, which may sleep briefly, so a polling loop uses no CPU.
bool ConsoleKeyPressed();
// Waits for a key and returns it without echo. An extended key gives 0,
// then its scan code at the next read.
uint8_t ConsoleReadKey();
// Upper-cases a to z; every other code stays.
uint8_t ConsoleUpCase(uint8_t key);

// Line input at the cursor with echo: Backspace deletes a character, Esc
// the whole line, Enter ends it and moves to the next line; other control
// codes and DEL (127) are left out of the line. At most
// LineInputMax characters. Writes the line (NUL-terminated, at most
// LineInputMax + 1 bytes) into buffer.
void ConsoleReadLine(char* buffer);
// Whole-number read: passes over blanks and empty lines, takes the first
// item of the line, drops the rest. A line whose first item is no whole
// number in the 16-bit signed range is refused with "?" and the next line
// is read.
int16_t ConsoleReadNumber();
// Text read: the first max_chars characters of one line, the rest dropped.
// buffer must hold max_chars + 1 bytes.
void ConsoleReadText(char* buffer, int max_chars);

// Speaker tone in Hz; ConsoleNoSound stops it.
void ConsoleSound(unsigned hz);
void ConsoleNoSound();
// Waits ms milliseconds.
void ConsoleDelay(unsigned ms);
// A run of tones, each held for its time, then silence: as ConsoleSound
// and ConsoleDelay one after the other.
struct ConsoleTone {
    unsigned hz;
    unsigned ms;
};
// With `times` above 1, the whole run is played that many times.
void ConsolePlayTones(const ConsoleTone* tones, int count, int times = 1);
// Whether the order of text and tones can be seen by no one: the tones
// take no time, and their record is kept apart from the text.
bool ConsoleTonesApart();

// The text video memory of the current text mode: 2-byte cells
// (character, attribute), 80 to a row, from the top left, complete (rows
// the console scrolls in a ring of its own are put back first). Read or
// write it at once: the console's next output may hold rows back again.
uint8_t* ConsoleTextMemory();
