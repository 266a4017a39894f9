// SPDX-License-Identifier: MIT
// The keyboard of the window front-end: SDL key and text events turned into
// PC key codes in the machine's key buffer (and the --record file, by
// keys/key_record).
#pragma once

#include <SDL.h>

// A key press. Enter, Backspace, Esc and Tab give their codes (13, 8, 27,
// 9); F1 to F10, the arrows, Home, End, PgUp, PgDn, Ins and Del (and the
// keypad's with Num Lock off) give 0 and their PC scan code. Every other key
// is left to the text event, so no key is taken twice.
void WindowTakeKeyDown(const SDL_Keysym& key);

// Typed text, UTF-8: each character goes to the machine as its CP437 code;
// a character CP437 lacks is dropped. Called for every text input event.
void WindowTakeTextInput(const char* utf8);
