// SPDX-License-Identifier: MIT
// The JSON reader: a recursive descent over the text, with a nesting limit
// so a hostile file cannot exhaust the stack.
#include "hdl/json_value.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "machine/outside_text.h"

namespace {

constexpr int MaxDepth = 200;

struct Reader {
    const std::string& text;
    size_t at = 0;
    std::string why;
    bool well_formed = true;   // false once the fault is one of the text's form
};

// Notes what was wrong at the reader's place (the first fault only); false.
bool Fail(Reader* r, const std::string& what) {
    if (r->why.empty()) {
        r->well_formed = false;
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

// Passes over the decimal digits at the reader's place; how many.
size_t Digits(Reader* r) {
    const size_t from = r->at;
    while (r->at < r->text.size() && r->text[r->at] >= '0' && r->text[r->at] <= '9') ++r->at;
    return r->at - from;
}

// True when the reader stands on character c, which it then passes.
bool Take(Reader* r, char c) {
    if (r->at >= r->text.size() || r->text[r->at] != c) return false;
    ++r->at;
    return true;
}

// Reads a number as JSON writes one (-, then 0 or digits from 1, then a
// fraction and an exponent if any): its literal into value->text, its
// value (as near as a double comes) into value->number.
bool Number(Reader* r, JsonValue* value) {
    const size_t start = r->at;
    Take(r, '-');
    const bool zero = r->at < r->text.size() && r->text[r->at] == '0';
    const size_t whole = Digits(r);
    if (whole == 0 || (zero && whole > 1)) return Fail(r, "unexpected text");
    if (Take(r, '.') && Digits(r) == 0) return Fail(r, "a digit expected after '.'");
    if (Take(r, 'e') || Take(r, 'E')) {
        if (!Take(r, '+')) Take(r, '-');
        if (Digits(r) == 0) return Fail(r, "a digit expected in the exponent");
    }
    value->text = r->text.substr(start, r->at - start);
    value->number = std::strtod(value->text.c_str(), nullptr);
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
    std::set<std::string> names;
    for (;;) {
        SkipSpace(r);
        if (r->at >= r->text.size() || r->text[r->at] != '"') return Fail(r, "a member name expected");
        std::string name;
        if (!String(r, &name)) return false;
        if (!names.insert(name).second) {
            Fail(r, std::string("the name '") + QuoteOutsideText(name) + "' given twice in one object");
            return r->well_formed = true, false;
        }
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
    return Number(r, value);
}

}  // namespace

bool JsonValue::Integer(long long least, long long most, long long* value) const {
    if (type != Type::Number || text.find_first_of(".eE") != std::string::npos) return false;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || n < least || n > most) return false;
    *value = n;
    return true;
}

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
    if (!ok) *why = (r.well_formed ? "" : "not JSON: ") + r.why;
    return ok;
}
