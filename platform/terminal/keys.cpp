// Keys of the terminal front-end.
#include "platform/terminal/keys.h"

#include <curses.h>

#include "platform/cp437.h"

namespace {

// The KEY_ codes of ncurses that have a PC scan code.
struct ScanCode {
    int curses_key;
    uint8_t scan_code;
};
const ScanCode ScanCodes[] = {
    {KEY_UP, 72},    {KEY_DOWN, 80},  {KEY_LEFT, 75}, {KEY_RIGHT, 77}, {KEY_HOME, 71}, {KEY_END, 79},
    {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},   {KEY_DC, 83},
    // The keypad with Num Lock off.
    {KEY_A1, 71},    {KEY_A3, 73},    {KEY_C1, 79},   {KEY_C3, 81},
};

TerminalKey DecodeFunctionKey(uint32_t value) {
    const int key = static_cast<int>(value);
    if (key == KEY_RESIZE) return {TerminalKey::Resize, 0};
    if (key == KEY_BACKSPACE) return {TerminalKey::Plain, 8};
    if (key == KEY_ENTER) return {TerminalKey::Plain, 13};
    if (key >= KEY_F(1) && key <= KEY_F(10)) return {TerminalKey::Extended, static_cast<uint8_t>(59 + key - KEY_F(1))};
    for (const ScanCode& entry : ScanCodes)
        if (entry.curses_key == key) return {TerminalKey::Extended, entry.scan_code};
    return {TerminalKey::None, 0};
}

}  // namespace

TerminalKey DecodeTerminalKey(int status, uint32_t value) {
    if (status == KEY_CODE_YES) return DecodeFunctionKey(value);
    if (status != OK) return {TerminalKey::None, 0};
    if (value == '\r' || value == '\n') return {TerminalKey::Plain, 13};
    if (value == 127 || value == 8) return {TerminalKey::Plain, 8};
    // NUL would read as the first code of an extended key: no key types it.
    if (value == 0) return {TerminalKey::None, 0};
    if (value < 32) return {TerminalKey::Plain, static_cast<uint8_t>(value)};
    const uint8_t code = UnicodeToCp437(static_cast<char32_t>(value));
    if (code == 0) return {TerminalKey::None, 0};
    return {TerminalKey::Plain, code};
}
