// The key script of the headless front-end: each character one key press,
// a line feed Enter, {NAME} a named key, {{ the key "{", and {screen FILE}
// and {screenshot FILE} outputs taken when the program next asks for a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptItem {
    enum Kind { Key, ExtendedKey, Screen, Screenshot } kind;
    uint8_t code;        // the key code, or the scan code of an extended key
    std::string file;    // for Screen and Screenshot
};

// Parses a whole script. On an error returns false and sets error to
// "line L, column C: what" (both 1-based, columns in characters).
bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error);

// The script form of one key code as a front-end records it: a plain
// character, "\n" for Enter, or a {NAME}. extended is true for the scan
// code of an extended key.
std::string KeyScriptFormOf(uint8_t code, bool extended);
