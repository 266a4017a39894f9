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
// text, which is kept as a line until the program waits.
void MirrorTranscript(const char* cp437, size_t length);
// A text graphics mode drew at (x_px, y_px): it goes into its pixel row's
// text, over the characters it covers. typed: the echo of the line being
// typed, of which the page is told what changed.
void MirrorDrawnText(int x_px, int y_px, const char* cp437, bool typed);
// The display's mode changed (the front-end's event line "mode ...").
void MirrorEvent(const char* line);
// The program waits for a key, or lets time pass: hands the page, in one
// block of text, all that came since the last wait: the finished lines (a
// long run of them as its count and its last lines), the unfinished piece
// (a prompt, or the characters typed after one), graphics mode's rows of
// text that changed, and, when the program took a key but wrote nothing,
// the rows of the text screen that changed.
void MirrorWaiting();
