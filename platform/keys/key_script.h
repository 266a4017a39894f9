// SPDX-License-Identifier: MIT
// The key script: each character one key press, a line feed Enter, {NAME}
// a named key, {{ the key "{", and {screen FILE} and {screenshot FILE}
// outputs taken when the program next asks for a key. Read by the headless
// front-end as a stream, item by item, so that a script of any length takes
// no more memory than its longest {...}; written by the --record of the
// window and the terminal.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct ScriptItem {
    enum Kind { Key, ExtendedKey, Screen, Screenshot } kind;
    uint8_t code;        // the key code, or the scan code of an extended key
    std::string file;    // for Screen and Screenshot
};

// A key script being read: from a file, from its position when the reader
// was made, or from text in memory (which must outlive the reader).
struct KeyScriptReader {
    FILE* file = nullptr;
    std::string_view text;
    size_t at = 0;            // the next byte of text
    int pushed_back = -1;     // a byte read one too far, or -1
    int line = 1, column = 1; // where the next item begins (1-based, columns in characters)
};

// Readers over a file and over text.
KeyScriptReader KeyScriptFromFile(FILE* file);
KeyScriptReader KeyScriptFromText(std::string_view text);

// What ReadScriptItem found: an item, the end of the script, or an error.
enum class ScriptRead { Item, End, Error };

// Reads the next item into item. On an error sets error to "line L, column
// C: what" and returns Error; a file that cannot be read is an error too
// ("line L, column C: " and the system's reason).
ScriptRead ReadScriptItem(KeyScriptReader* reader, ScriptItem* item, std::string* error);

// Parses a whole script held in memory: for tests and the fuzzer. On an
// error returns false and sets error as ReadScriptItem does.
bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error);

// The script form of one key code as a front-end records it: a plain
// character, "\n" for Enter, or a {NAME}. extended is true for the scan
// code of an extended key.
std::string KeyScriptFormOf(uint8_t code, bool extended);
