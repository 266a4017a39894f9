// SPDX-License-Identifier: MIT
// Keys of the terminal front-end.
#include "terminal/keys.h"

#include "machine/cp437.h"
#include "terminal/curses_library.h"

namespace {

// The KEY_ codes of ncurses that name a PC key.
struct CursesKey {
    int curses_key;
    PcKey key;
};
const CursesKey CursesKeys[] = {
    {KEY_ENTER, PcKey::Enter}, {KEY_BACKSPACE, PcKey::Backspace},
    {KEY_UP, PcKey::Up},       {KEY_DOWN, PcKey::Down},  {KEY_LEFT, PcKey::Left}, {KEY_RIGHT, PcKey::Right},
    {KEY_HOME, PcKey::Home},   {KEY_END, PcKey::End},    {KEY_PPAGE, PcKey::PgUp}, {KEY_NPAGE, PcKey::PgDn},
    {KEY_IC, PcKey::Ins},      {KEY_DC, PcKey::Del},
    // The keypad with Num Lock off.
    {KEY_A1, PcKey::Home},     {KEY_A3, PcKey::PgUp},    {KEY_C1, PcKey::End},    {KEY_C3, PcKey::PgDn},
};

TerminalKey Named(PcKey key) { return {TerminalKey::Named, 0, key}; }

TerminalKey DecodeFunctionKey(uint32_t value) {
    const int key = static_cast<int>(value);
    if (key == KEY_RESIZE) return {TerminalKey::Resize, 0};
    if (key >= KEY_F(1) && key <= KEY_F(10)) return Named(PcFunctionKey(key - KEY_F(1) + 1));
    for (const CursesKey& entry : CursesKeys)
        if (entry.curses_key == key) return Named(entry.key);
    return {TerminalKey::None, 0};
}

}  // namespace

TerminalKey DecodeTerminalKey(int status, uint32_t value) {
    if (status == KEY_CODE_YES) return DecodeFunctionKey(value);
    if (status != OK) return {TerminalKey::None, 0};
    if (value == '\r' || value == '\n') return Named(PcKey::Enter);
    if (value == 127 || value == 8) return Named(PcKey::Backspace);
    if (value == 27) return Named(PcKey::Esc);
    if (value == '\t') return Named(PcKey::Tab);
    // NUL would read as the first code of an extended key: no key types it.
    if (value == 0) return {TerminalKey::None, 0};
    if (value < 32) return {TerminalKey::Plain, static_cast<uint8_t>(value)};
    const uint8_t code = UnicodeToCp437(static_cast<char32_t>(value));
    if (code == 0) return {TerminalKey::None, 0};
    return {TerminalKey::Plain, code};
}
