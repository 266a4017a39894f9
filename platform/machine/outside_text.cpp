// SPDX-License-Identifier: MIT
// Quoting outside text for messages.
#include "machine/outside_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The escape of a control code below 32, or of DEL.
void AppendControl(std::string* out, uint8_t code) {
    const char* named = "abtnvfr";   // codes 7 to 13
    if (code >= 7 && code <= 13) {
        out->push_back('\\');
        out->push_back(named[code - 7]);
    } else if (code == 27) {
        out->append("\\e");
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", code);
        out->append(hex);
    }
}

// The length of the valid UTF-8 sequence at text[at] (2 to 4 bytes, no
// overlong form, no surrogate, nothing past U+10FFFF), or 0 when there is none.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0 || at + length > text.size()) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string QuoteOutsideText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto code = static_cast<uint8_t>(text[at]);
        if (code < 32 || code == 127) {
            AppendControl(&out, code);
            ++at;
        } else if (code == '\\') {
            out.append("\\\\");
            ++at;
        } else if (code < 128) {
            out.push_back(static_cast<char>(code));
            ++at;
        } else if (const size_t length = Utf8SequenceLength(text, at); length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", code);
            out.append(hex);
            ++at;
        } else if (code == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0) {
            char escape[8];   // a C1 control, U+0080 to U+009F
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<uint8_t>(text[at + 1]));
            out.append(escape);
            at += 2;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}
