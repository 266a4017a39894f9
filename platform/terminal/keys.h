// Keys of the terminal front-end: what ncurses reads, as the PC key codes
// the machine's keyboard buffer holds. Pure: no terminal is touched.
#pragma once

#include <cstdint>

struct TerminalKey {
    enum Kind {
        None,       // nothing the PC keyboard has: dropped
        Plain,      // one key code (Enter 13, Backspace 8, Esc 27, a CP437 character)
        Extended,   // 0 and then the scan code in code (F1 59 .. F10 68, arrows, ...)
        Resize,     // the terminal changed its size
    } kind;
    uint8_t code;
};

// Decodes one result of wget_wch: status is OK (value a character) or
// KEY_CODE_YES (value a KEY_ code). Characters map through CP437; Enter is
// 13 from CR, LF or the keypad; DEL, ^H and the Backspace key are 8; NUL,
// which would read as the start of an extended key, is dropped.
// Called by the input reader for every key.
TerminalKey DecodeTerminalKey(int status, uint32_t value);
