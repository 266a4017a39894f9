// SPDX-License-Identifier: MIT
// Keys of the terminal front-end: what ncurses reads, as the PC keys the
// machine's keyboard buffer takes. Pure: no terminal is touched.
#pragma once

#include <cstdint>

#include "keys/pc_keys.h"

struct TerminalKey {
    enum Kind {
        None,       // nothing the PC keyboard has: dropped
        Plain,      // one key code in code (a CP437 character or a control code)
        Named,      // a named key in key (Enter, Backspace, Esc, F1 .. F10, the arrows, ...)
        Resize,     // the terminal changed its size
    } kind;
    uint8_t code;
    PcKey key = PcKey::None;
};

// Decodes one result of wget_wch: status is OK (value a character) or
// KEY_CODE_YES (value a KEY_ code). Characters map through CP437; Enter
// comes from CR, LF or the keypad; DEL, ^H and the Backspace key are
// Backspace; Esc and Tab are their named keys; NUL, which would read as the
// start of an extended key, is dropped.
TerminalKey DecodeTerminalKey(int status, uint32_t value);
