// Parsing the headless key script.
#include "platform/headless/key_script.h"

#include "platform/cp437.h"

namespace {

// The code alone does not identify a key: 72 is the character H when extended is false and Up when
// it is true, so lookups by code must compare both fields.
struct NamedKey {
    const char* name;
    bool extended;
    uint8_t code;
};

// Plain keys by their code; extended keys by their PC scan code.
const NamedKey NamedKeys[] = {
    {"Enter", false, 13}, {"Esc", false, 27},   {"Backspace", false, 8}, {"Tab", false, 9},
    {"Space", false, 32}, {"F1", true, 59},     {"F2", true, 60},        {"F3", true, 61},
    {"F4", true, 62},     {"F5", true, 63},     {"F6", true, 64},        {"F7", true, 65},
    {"F8", true, 66},     {"F9", true, 67},     {"F10", true, 68},       {"Up", true, 72},
    {"Down", true, 80},   {"Left", true, 75},   {"Right", true, 77},     {"Home", true, 71},
    {"End", true, 79},    {"PgUp", true, 73},   {"PgDn", true, 81},      {"Ins", true, 82},
    {"Del", true, 83},
};

// Takes the text between the braces. On false the item is untouched, and ParseKeyScript reports
// the name as unknown.
bool Directive(const std::string& body, ScriptItem* item) {
    for (const char* word : {"screen ", "screenshot "}) {
        // The trailing space belongs to the prefix, which keeps "screenshot a.png" from matching
        // "screen ". The size test demands a file name of at least one character.
        const std::string prefix = word;
        if (body.size() > prefix.size() && body.compare(0, prefix.size(), prefix) == 0) {
            item->kind = prefix == "screen " ? ScriptItem::Screen : ScriptItem::Screenshot;
            item->file = body.substr(prefix.size());
            return true;
        }
    }
    for (const auto& key : NamedKeys) {
        // The match is exact, case included: {Up} is a key, {up} is an error.
        if (body == key.name) {
            item->kind = key.extended ? ScriptItem::ExtendedKey : ScriptItem::Key;
            item->code = key.code;
            return true;
        }
    }
    return false;
}

}  // namespace

// Items are appended to what the vector already holds, and those parsed before an error stay in
// it.
bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error) {
    int line = 1, column = 1;
    // Captures line and column by reference, and both move on only after an item is accepted, so
    // an error points at the start of the item that failed.
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    };
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Skipped without counting a column, so a CR LF line end gives one Enter, not two keys.
        if (c == '\r') {
            ++at;
            continue;
        }
        if (c == '\n') {
            items->push_back({ScriptItem::Key, 13, {}});
            ++at;
            ++line;
            column = 1;
            continue;
        }
        if (c == '{') {
            // Has to come before the search for a closing brace, or "{{" would be read as the
            // start of a name.
            if (at + 1 < text.size() && text[at + 1] == '{') {
                items->push_back({ScriptItem::Key, '{', {}});
                at += 2;
                column += 2;
                continue;
            }
            const size_t close = text.find('}', at);
            const size_t newline = text.find('\n', at);
            // A brace closed only on a later line counts as unclosed, so the error names the line
            // where it was opened.
            if (close == std::string::npos || (newline != std::string::npos && newline < close))
                return fail("a { with no } on its line");
            ScriptItem item{ScriptItem::Key, 0, {}};
            const std::string body = text.substr(at + 1, close - at - 1);
            if (!Directive(body, &item)) return fail("unknown key {" + body + "}");
            items->push_back(item);
            // Counts both braces: for {Up}, close - at is 3, so the column moves by 4.
            column += static_cast<int>(close - at + 1);
            at = close + 1;
            continue;
        }
        // The call itself moves at past the character, so a character of several bytes still
        // counts as one column.
        const char32_t code_point = NextUtf8CodePoint(text.c_str(), &at);
        // Control characters (a tab, say) are the keys of their codes.
        const uint8_t code = code_point < 32 || code_point == 127 ? static_cast<uint8_t>(code_point)
                                                                  : UnicodeToCp437(code_point);
        // A 0 from UnicodeToCp437 means there is no such code, while a real code point 0 passes as
        // key 0.
        if (code == 0 && code_point != 0) return fail("a character the PC keyboard cannot type");
        items->push_back({ScriptItem::Key, code, {}});
        ++column;
    }
    return true;
}

std::string KeyScriptFormOf(uint8_t code, bool extended) {
    // Space is left out so that it is written as a plain blank, and Enter becomes a line feed;
    // ParseKeyScript reads both back as the same codes.
    for (const auto& key : NamedKeys)
        if (key.extended == extended && key.code == code && (extended || code != 32))
            return code == 13 ? std::string("\n") : std::string("{").append(key.name).append("}");
    if (extended) return "";   // a scan code the script has no name for
    if (code == '{') return "{{";
    std::string out;
    AppendCp437AsUtf8(&out, code);
    return out;
}
