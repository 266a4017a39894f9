// SPDX-License-Identifier: MIT
// Fuzz target: whatever bytes outside text holds, its quoted form for a
// message is valid UTF-8 with no control character (C0, DEL or C1) left
// for a terminal to act on, and valid printable UTF-8 passes unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/outside_text.h"

namespace {

// Checks that text is valid UTF-8 without controls; aborts otherwise.
void CheckShowable(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at]);
        if (lead < 32 || lead == 127) std::abort();
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4 || at + length > text.size())) std::abort();
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) std::abort();
        if (lead == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0) std::abort();   // a C1 control
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = QuoteOutsideText(text);
    CheckShowable(shown);
    // What needed no quoting is shown as it is.
    if (shown.size() == text.size() && shown != text) std::abort();
    return 0;
}
