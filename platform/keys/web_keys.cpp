// SPDX-License-Identifier: MIT
// The page's keys as PC keys. The browser's names of the keys are here;
// what each PC key gives comes from the one table of PC keys (pc_keys.h).
#include "keys/web_keys.h"

#include <cstring>

#include "keys/pc_keys.h"
#include "keys/typing.h"
#include "machine/cp437.h"

namespace {

// A browser key name (KeyboardEvent.key) and the PC key it is.
struct BrowserKey {
    const char* browser_name;
    PcKey key;
};

// The browser's names of the PC's named keys. Index 0 is unused, as in the
// project's other tables.
const BrowserKey BrowserKeys[] = {
    {"", PcKey::None},
    {"Enter", PcKey::Enter},     {"Escape", PcKey::Esc},       {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},         {"ArrowUp", PcKey::Up},       {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},  {"ArrowRight", PcKey::Right}, {"Home", PcKey::Home},
    {"End", PcKey::End},         {"PageUp", PcKey::PgUp},      {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},      {"Delete", PcKey::Del},       {"F1", PcKey::F1},
    {"F2", PcKey::F2},           {"F3", PcKey::F3},            {"F4", PcKey::F4},
    {"F5", PcKey::F5},           {"F6", PcKey::F6},            {"F7", PcKey::F7},
    {"F8", PcKey::F8},           {"F9", PcKey::F9},            {"F10", PcKey::F10},
};

// The PC key a browser key name names; None when it names none.
PcKey NamedPcKey(const char* name) {
    constexpr int count = sizeof BrowserKeys / sizeof BrowserKeys[0];
    for (int i = 1; i < count; ++i)
        if (std::strcmp(BrowserKeys[i].browser_name, name) == 0) return BrowserKeys[i].key;
    return PcKey::None;
}

// The CP437 code of a key name that is one character; 0 when it is not
// one character or CP437 lacks it.
unsigned char CharacterKeyCode(const char* name) {
    size_t at = 0;
    const char32_t code_point = NextUtf8CodePoint(name, &at);
    if (name[0] == '\0' || name[at] != '\0') return 0;
    return UnicodeToCp437(code_point);
}

}  // namespace

bool PushBrowserKey(const char* key) {
    const PcKey named = NamedPcKey(key);
    if (named != PcKey::None) return TypePcKey(named);
    const unsigned char code = CharacterKeyCode(key);
    return code != 0 && TypeCharacter(code);
}
