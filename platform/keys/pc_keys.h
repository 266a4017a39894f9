// SPDX-License-Identifier: MIT
// The keys of the PC keyboard that are more than a character: one table for
// the window, the terminal and the key script alike. Each key has its PC scan
// code, the codes it puts into the machine's keyboard buffer (its character,
// or for an extended key 0 and then its scan code) and its key-script name.
#pragma once

#include <cstdint>
#include <string_view>

// The named keys, in the order of the table; None (0) names no key.
enum class PcKey : uint8_t {
    None,
    Enter, Esc, Backspace, Tab, Space,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
};

// The last key of the table.
constexpr PcKey LastPcKey = PcKey::Del;

struct PcKeyInfo {
    const char* script_name;   // {NAME} in a key script
    uint8_t scan_code;         // the PC scan code of the key
    bool extended;             // gives 0 and then scan_code; else gives character
    uint8_t character;         // the one code a plain key gives (0 for an extended key)
};

// The table entry of key (not None).
const PcKeyInfo& PcKeyData(PcKey key);

// The key whose script name is name (case as written: "PgDn"); None when no
// key has it.
PcKey PcKeyNamed(std::string_view name);

// The extended key whose scan code is scan_code; None when none has it.
PcKey PcKeyOfScanCode(uint8_t scan_code);

// The plain key that gives code (Enter 13, Esc 27, Backspace 8, Tab 9,
// Space 32); None for any other code.
PcKey PcKeyOfCharacter(uint8_t code);

// The key for F1 + n - 1, for n from 1 to 10; None past F10.
PcKey PcFunctionKey(int n);

// Puts key into the machine's keyboard buffer: its character, or 0 and its
// scan code. False (nothing pushed) when the buffer has no room for it.
bool PushPcKey(PcKey key);
