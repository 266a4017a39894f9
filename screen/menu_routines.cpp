// SPDX-License-Identifier: MIT
// SetColours, OpenBoxWindow and the box title ShortText, OpenMenuBox and
// ChooseMenuItem.
#include "screen/menu_routines.h"

#include <cstring>

#include "circuit/program_state.h"
#include "services/console.h"

// Draws the pop-up boxes and reads the choice made in them. OpenMenuBox sets the colours and
// ShortText, which OpenBoxWindow draws as the title, then writes the items into the window left
// open inside the frame. ChooseMenuItem draws nothing and hands its result back through
// MenuChoice.
char ShortText[ShortTextMax + 1];

void SetShortText(const char* text) {
    std::strncpy(ShortText, text, ShortTextMax);
    // strncpy adds no NUL when text has 8 characters or more.
    ShortText[ShortTextMax] = '\0';
}

void SetColours(int foreground, int background) {
    ConsoleSetTextColour(foreground);
    ConsoleSetBackground(background);
}

namespace {
// CP437 frame characters of a single-line box.
constexpr uint8_t FrameTopLeft = 218, FrameTopRight = 191, FrameBottomLeft = 192, FrameBottomRight = 217;
constexpr uint8_t FrameHorizontal = 196, FrameVertical = 179;

// Writes x2 - x1 - 1 characters, leaving room for the corners: 9 for columns 10 to 20.
void WriteHorizontalEdge(int x1, int x2) {
    for (int x = x1 + 1; x <= x2 - 1; ++x) ConsoleWriteChar(FrameHorizontal);
}
}  // namespace

void OpenBoxWindow(int x1, int y1, int x2, int y2) {
    ConsoleSetWindow(1, 1, 80, 25);
    ConsoleGotoXY(x1, y1);
    ConsoleWriteChar(FrameTopLeft);
    WriteHorizontalEdge(x1, x2);
    ConsoleWriteChar(FrameTopRight);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        ConsoleGotoXY(x1, y);
        ConsoleWriteChar(FrameVertical);
        ConsoleGotoXY(x2, y);
        ConsoleWriteChar(FrameVertical);
    }
    ConsoleGotoXY(x1, y2);
    ConsoleWriteChar(FrameBottomLeft);
    WriteHorizontalEdge(x1, x2);
    ConsoleWriteChar(FrameBottomRight);
    // The title overwrites the edge: 8 characters and two blanks take 10 cells, so x2 - x1 must be
    // at least 11 to spare the corner.
    ConsoleGotoXY(x1 + 1, y1);
    ConsoleWriteChar(' ');
    ConsoleWriteText(ShortText);
    ConsoleWriteChar(' ');
    ConsoleSetWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    ConsoleClearWindow();
}

void OpenMenuBox(const MenuBox& box) {
    SetColours(box.foreground, box.background);
    SetShortText(box.title);
    OpenBoxWindow(box.x1, box.y1, box.x2, box.y2);
    ConsoleWriteLineEnd();
    for (const char* item : box.items) {
        if (item == nullptr) break;
        ConsoleWriteText(item);
        ConsoleWriteLineEnd();
    }
}

void ChooseMenuItem(int level, const char* offered) {
    for (;;) {
        while (!ConsoleKeyPressed()) {
        }
        const uint8_t key = ConsoleUpCase(ConsoleReadKey());
        MenuChoice[level] = static_cast<char>(key);
        // strchr also finds the terminating NUL, so a key of 0 would match any list without the
        // first test.
        if (key != 0 && std::strchr(offered, key) != nullptr) return;
    }
}
