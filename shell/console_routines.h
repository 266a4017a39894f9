// Small console routines of the pop-up menus: colours in one call and a
// titled single-line box.
#pragma once

// The title of the next box, at most 8 characters (NUL-terminated); the
// File menu also keeps the typed file name in it.
constexpr int ShortTextMax = 8;
extern char ShortText[ShortTextMax + 1];

// Sets ShortText, keeping the first 8 characters of text.
void SetShortText(const char* text);

// Sets the foreground colour, then the background colour.
void SetColours(int foreground, int background);

// Draws a single-line box from column x1, line y1 to column x2, line y2 of
// the whole screen in the current colours, with " " ShortText " " on its
// top edge, and leaves its inside as the current text window, cleared.
void OpenBoxWindow(int x1, int y1, int x2, int y2);
