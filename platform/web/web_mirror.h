// SPDX-License-Identifier: MIT
// The text mirror of the web page: what the program writes, told to the
// page as text so that its screen-reader region can say it. It reads the
// machine only (the console's transcript, the texts graphics mode draws,
// the text screen) and changes nothing the program writes or draws.
#pragma once

#include <cstddef>

// Clears what the mirror kept: a fresh start.
void MirrorReset();
// Text the console writes, length CP437 codes, at the machine's cursor.
// A line end or a move of the cursor between two runs ends a piece of
// text, which goes to the page as a line.
void MirrorTranscript(const char* cp437, size_t length);
// A text graphics mode drew at (x_px, y_px); kept until the program waits.
// typed: the echo of the line being typed, told as such.
void MirrorDrawnText(int x_px, int y_px, const char* cp437, bool typed);
// The display's mode changed (the front-end's event line "mode ...").
void MirrorEvent(const char* line);
// The program waits for a key, or lets time pass: hands the page the
// unfinished piece (a
// prompt), the texts graphics mode drew since the last wait, and, when the
// program took a key since then, the rows of the text screen that changed.
void MirrorWaiting();
