// The page's keys as PC keys. All of the mapping from the browser's key
// names to the PC's codes is here, in one place.
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace {

// A browser key name and the PC key it is.
struct NamedKey {
    const char* browser_name;
    bool extended;   // pushed as 0 then code (the PC's scan code)
    unsigned char code;
};

// Finds a named browser key; false when the name is none of the PC's keys.
bool FindNamedKey(const char* name, NamedKey* found) {
    // Index 0 is unused, as in the project's other tables.
    static const NamedKey keys[] = {
        {"", false, 0},
        {"Enter", false, 13},    {"Escape", false, 27},   {"Backspace", false, 8}, {"Tab", false, 9},
        {"ArrowUp", true, 72},   {"ArrowDown", true, 80}, {"ArrowLeft", true, 75}, {"ArrowRight", true, 77},
        {"Home", true, 71},      {"End", true, 79},       {"PageUp", true, 73},    {"PageDown", true, 81},
        {"Insert", true, 82},    {"Delete", true, 83},    {"F1", true, 59},        {"F2", true, 60},
        {"F3", true, 61},        {"F4", true, 62},        {"F5", true, 63},        {"F6", true, 64},
        {"F7", true, 65},        {"F8", true, 66},        {"F9", true, 67},        {"F10", true, 68},
    };
    constexpr int count = sizeof keys / sizeof keys[0];
    for (int i = 1; i < count; ++i)
        if (std::strcmp(keys[i].browser_name, name) == 0) {
            *found = keys[i];
            return true;
        }
    return false;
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
    NamedKey named;
    if (FindNamedKey(key, &named)) return named.extended ? MachinePushExtendedKey(named.code) : MachinePushKey(named.code);
    const unsigned char code = CharacterKeyCode(key);
    return code != 0 && MachinePushKey(code);
}
