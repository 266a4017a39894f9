// SPDX-License-Identifier: MIT
// The page's keys as PC keys: the browser names a key by its
// KeyboardEvent.key ("a", "Enter", "ArrowUp", "F1", ...); the machine wants
// the PC's codes (an extended key as 0 then its scan code).
#pragma once

// Pushes the PC key codes of one browser key into the machine's key buffer.
// A printable key (one character, as the user's keyboard layout typed it)
// gives its CP437 code; Enter, Esc, Backspace, Tab, the arrows,
// Home/End/PgUp/PgDn/Ins/Del and F1 to F10 give the PC's codes. False, and
// nothing pushed, for a key the PC has not (F11, a lone Shift, a character
// CP437 lacks).
bool PushBrowserKey(const char* key);
