// SPDX-License-Identifier: MIT
// The JSON reader: a recursive descent over the text, with a nesting limit
// so a hostile file cannot exhaust the stack.
#include "hdl/json_value.h"

#include <cstdlib>

namespace {

constexpr int MaxDepth = 200;

struct Reader {
    const std::string& text;
    size_t at = 0;
    std::string why;
};

// Notes what was wrong at the reader's place (the first fault only); false.
bool Fail(Reader* r, const std::string& what) {
    if (r->why.empty()) {
        int line = 1;
        for (size_t i = 0; i < r->at && i < r->text.size(); ++i) line += r->text[i] == '\n';
        r->why = std::string("line ") + std::to_string(line) + std::string(": ") + what;
    }
    return false;
}

// Passes over the blanks JSON allows between tokens.
void SkipSpace(Reader* r) {
    while (r->at < r->text.size() && (r->text[r->at] == ' ' || r->text[r->at] == '\t' || r->text[r->at] == '\n' ||
                                      r->text[r->at] == '\r'))
        ++r->at;
}

// Reads the word `word` (true, false, null) or fails.
bool Literal(Reader* r, const char* word) {
    const std::string w(word);
    if (r->text.compare(r->at, w.size(), w) != 0) return Fail(r, "unexpected text");
    r->at += w.size();
    return true;
}

// Appends code point `cp` to `out` as UTF-8.
void AppendUtf8(unsigned cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads the four hexadecimal digits of a \u escape into *cp.
bool Hex4(Reader* r, unsigned* cp) {
    if (r->at + 4 > r->text.size()) return Fail(r, "short \\u escape");
    *cp = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = r->text[r->at++];
        *cp <<= 4;
        if (c >= '0' && c <= '9') *cp |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') *cp |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') *cp |= static_cast<unsigned>(c - 'A' + 10);
        else return Fail(r, "bad \\u escape");
    }
    return true;
}

// Reads the escape after a backslash and appends what it stands for.
bool Escape(Reader* r, std::string* out) {
    if (r->at >= r->text.size()) return Fail(r, "unfinished string");
    const char c = r->text[r->at++];
    switch (c) {
    case '"': case '\\': case '/': *out += c; return true;
    case 'b': *out += '\b'; return true;
    case 'f': *out += '\f'; return true;
    case 'n': *out += '\n'; return true;
    case 'r': *out += '\r'; return true;
    case 't': *out += '\t'; return true;
    case 'u': {
        unsigned cp = 0;
        if (!Hex4(r, &cp)) return false;
        if (cp >= 0xD800 && cp < 0xDC00 && r->text.compare(r->at, 2, "\\u") == 0) {
            r->at += 2;
            unsigned low = 0;
            if (!Hex4(r, &low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail(r, "bad surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(cp, out);
        return true;
    }
    default:
        return Fail(r, "bad escape in a string");
    }
}

// Reads a string from its opening quote to its closing one into *out.
bool String(Reader* r, std::string* out) {
    ++r->at;   // the opening quote
    while (r->at < r->text.size()) {
        const char c = r->text[r->at++];
        if (c == '"') return true;
        if (static_cast<unsigned char>(c) < 0x20) return Fail(r, "control character in a string");
        if (c == '\\') {
            if (!Escape(r, out)) return false;
        } else {
            *out += c;
        }
    }
    return Fail(r, "unfinished string");
}

// Reads a number as a double.
bool Number(Reader* r, double* out) {
    const char* start = r->text.c_str() + r->at;
    char* end = nullptr;
    *out = std::strtod(start, &end);
    if (end == start) return Fail(r, "unexpected text");
    r->at += static_cast<size_t>(end - start);
    return true;
}

// Reads one value of any type, at most MaxDepth arrays and objects deep.
bool Value(Reader* r, JsonValue* value, int depth);

// Reads an array from its opening bracket.
bool Array(Reader* r, JsonValue* value, int depth) {
    value->type = JsonValue::Type::Array;
    ++r->at;
    SkipSpace(r);
    if (r->at < r->text.size() && r->text[r->at] == ']') return ++r->at, true;
    for (;;) {
        value->items.emplace_back();
        if (!Value(r, &value->items.back(), depth + 1)) return false;
        SkipSpace(r);
        if (r->at >= r->text.size()) return Fail(r, "unfinished array");
        const char c = r->text[r->at++];
        if (c == ']') return true;
        if (c != ',') return Fail(r, "',' or ']' expected");
    }
}

// Reads an object from its opening brace, members in their order.
bool Object(Reader* r, JsonValue* value, int depth) {
    value->type = JsonValue::Type::Object;
    ++r->at;
    SkipSpace(r);
    if (r->at < r->text.size() && r->text[r->at] == '}') return ++r->at, true;
    for (;;) {
        SkipSpace(r);
        if (r->at >= r->text.size() || r->text[r->at] != '"') return Fail(r, "a member name expected");
        std::string name;
        if (!String(r, &name)) return false;
        SkipSpace(r);
        if (r->at >= r->text.size() || r->text[r->at] != ':') return Fail(r, "':' expected");
        ++r->at;
        value->members.push_back({name, JsonValue()});
        if (!Value(r, &value->members.back().value, depth + 1)) return false;
        SkipSpace(r);
        if (r->at >= r->text.size()) return Fail(r, "unfinished object");
        const char c = r->text[r->at++];
        if (c == '}') return true;
        if (c != ',') return Fail(r, "',' or '}' expected");
    }
}

bool Value(Reader* r, JsonValue* value, int depth) {
    if (depth > MaxDepth) return Fail(r, "nested too deep");
    SkipSpace(r);
    if (r->at >= r->text.size()) return Fail(r, "unexpected end of the file");
    const char c = r->text[r->at];
    if (c == '{') return Object(r, value, depth);
    if (c == '[') return Array(r, value, depth);
    if (c == '"') {
        value->type = JsonValue::Type::String;
        return String(r, &value->text);
    }
    if (c == 't' || c == 'f') {
        value->type = JsonValue::Type::Bool;
        value->boolean = c == 't';
        return Literal(r, c == 't' ? "true" : "false");
    }
    if (c == 'n') return Literal(r, "null");
    value->type = JsonValue::Type::Number;
    return Number(r, &value->number);
}

}  // namespace

const JsonValue* JsonValue::Member(const std::string& name) const {
    for (const auto& member : members)
        if (member.name == name) return &member.value;
    return nullptr;
}

bool ParseJson(const std::string& text, JsonValue* value, std::string* why) {
    Reader r{text, 0, ""};
    bool ok = Value(&r, value, 0);
    if (ok) {
        SkipSpace(&r);
        if (r.at != text.size()) ok = Fail(&r, "text after the end of the value");
    }
    if (!ok) *why = r.why;
    return ok;
}
