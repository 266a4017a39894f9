// SPDX-License-Identifier: MIT
// Small console routines of the pop-up menus: colours in one call, a
// titled single-line box, a menu box with its items and the choice of one.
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

// One pop-up menu box: where it lies (whole-screen corners), its colours,
// its title and its items, written one to a line below an empty first line.
struct MenuBox {
    int x1, y1, x2, y2;
    int foreground, background;
    const char* title;
    const char* items[4];   // nullptr after the last item
};

// Draws the box in its colours with its title (ShortText) and items, and
// leaves its inside as the current text window with the cursor after the
// last item.
void OpenMenuBox(const MenuBox& box);

// Waits for one of the keys in `offered` (upper-case letters) and keeps it
// in MenuChoice[level]. Keys are read one code at a time and upper-cased:
// the leading 0 of an extended key matches nothing and its scan code is
// tested like a typed character. Every other key is dropped with no sign,
// though it stands in MenuChoice[level] until the next key.
void ChooseMenuItem(int level, const char* offered);
