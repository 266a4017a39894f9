// SPDX-License-Identifier: MIT
// The limits and the hand-in name of an assignment.
#include "check/assignment.h"

#include "machine/outside_text.h"

// Each function walks a title byte by byte: one compares it with its quoted form while counting
// characters, the other reduces it to an ASCII file name.
bool PlainTitle(const std::string& title) {
    std::string doubled;   // the title as QuoteOutsideText shows a text with nothing to quote
    size_t characters = 0;
    for (const char c : title) {
        doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++characters;
    }
    return characters <= LinkTitleCharactersMost && QuoteOutsideText(title) == doubled;
}

std::string HandInFileName(const std::string& title) {
    constexpr size_t NameMost = 40;
    std::string name;
    bool gap = false;
    for (const char c : title) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!kept || (name.empty() && c == '-')) {
            gap = true;
            continue;
        }
        // The dash waits for the next kept character, so a dropped run yields one and an end run
        // none: "Lab 3: Adder" gives "Lab-3-Adder.KVN".
        if (gap && !name.empty()) name += '-';
        gap = false;
        name += c;
    }
    // The cut can leave a dash last, so the trimming has to follow it.
    if (name.size() > NameMost) name.resize(NameMost);
    while (!name.empty() && name.back() == '-') name.pop_back();
    return (name.empty() ? "ASSIGNMENT" : name) + ".KVN";
}
