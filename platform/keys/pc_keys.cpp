// SPDX-License-Identifier: MIT
// The named keys of the PC keyboard, and their codes.
#include "keys/pc_keys.h"

#include <iterator>

#include "machine/machine.h"

namespace {

// Indexed by PcKey; index 0 (None) is unused.
const PcKeyInfo PcKeys[] = {
    {"", 0, false, 0},
    {"Enter", 28, false, 13},
    {"Esc", 1, false, 27},
    {"Backspace", 14, false, 8},
    {"Tab", 15, false, 9},
    {"Space", 57, false, 32},
    {"F1", 59, true, 0},
    {"F2", 60, true, 0},
    {"F3", 61, true, 0},
    {"F4", 62, true, 0},
    {"F5", 63, true, 0},
    {"F6", 64, true, 0},
    {"F7", 65, true, 0},
    {"F8", 66, true, 0},
    {"F9", 67, true, 0},
    {"F10", 68, true, 0},
    {"Up", 72, true, 0},
    {"Down", 80, true, 0},
    {"Left", 75, true, 0},
    {"Right", 77, true, 0},
    {"Home", 71, true, 0},
    {"End", 79, true, 0},
    {"PgUp", 73, true, 0},
    {"PgDn", 81, true, 0},
    {"Ins", 82, true, 0},
    {"Del", 83, true, 0},
};
// Del is 25, so the table must have 26 rows. Only the count is checked: rows in another order than
// PcKey would still compile and give keys each other's codes.
static_assert(std::size(PcKeys) == static_cast<size_t>(LastPcKey) + 1, "one entry per key, and index 0");

// The first key of the table, and the one after key.
constexpr PcKey FirstKey = PcKey::Enter;
// After(LastPcKey) is 26, which names no key; it only ends the loops below and must not reach
// PcKeyData.
PcKey After(PcKey key) { return static_cast<PcKey>(static_cast<int>(key) + 1); }

}  // namespace

// The index is not checked, so a value past LastPcKey would read outside the table.
const PcKeyInfo& PcKeyData(PcKey key) { return PcKeys[static_cast<size_t>(key)]; }

// The search starts at Enter, so an empty name does not match the empty name of row 0 and gives
// None.
PcKey PcKeyNamed(std::string_view name) {
    for (PcKey key = FirstKey; key <= LastPcKey; key = After(key))
        if (name == PcKeyData(key).script_name) return key;
    return PcKey::None;
}

// Plain keys have scan codes too, so extended is tested first: 72 gives Up, but 28 (Enter) gives
// None.
PcKey PcKeyOfScanCode(uint8_t scan_code) {
    for (PcKey key = FirstKey; key <= LastPcKey; key = After(key))
        if (PcKeyData(key).extended && PcKeyData(key).scan_code == scan_code) return key;
    return PcKey::None;
}

// Without the test of extended, code 0 would match F1, whose character is 0.
PcKey PcKeyOfCharacter(uint8_t code) {
    for (PcKey key = FirstKey; key <= LastPcKey; key = After(key))
        if (!PcKeyData(key).extended && PcKeyData(key).character == code) return key;
    return PcKey::None;
}

PcKey PcFunctionKey(int n) {
    if (n < 1 || n > 10) return PcKey::None;
    // Needs F1 to F10 consecutive in PcKey: n = 10 gives 6 + 10 - 1 = 15, F10.
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 1);
}

bool PushPcKey(PcKey key) {
    // Row 0 is not extended, so None would otherwise be pushed as character 0.
    if (key == PcKey::None) return false;
    const PcKeyInfo& info = PcKeyData(key);
    return info.extended ? MachinePushExtendedKey(info.scan_code) : MachinePushKey(info.character);
}
