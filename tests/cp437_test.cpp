// SPDX-License-Identifier: MIT
// The UTF-8 decoder shared by the key script, the window's typed text and
// the directory's names.
#include <gtest/gtest.h>

#include "machine/cp437.h"

namespace {

TEST(Utf8Decoder, TakesWellFormedCharactersAndRefusesEveryOtherByteAlone) {
    const struct {
        const char* text;
        char32_t code_point;
        size_t length;   // bytes passed over
    } cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x94\x82", 0x2502, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\x80", 0xFFFD, 1},           // an overlong NUL
        {"\xC1\xBF", 0xFFFD, 1},           // an overlong DEL
        {"\xE0\x80\xAF", 0xFFFD, 1},       // an overlong "/"
        {"\xF0\x80\x80\x80", 0xFFFD, 1},   // an overlong NUL in four bytes
        {"\xED\xA0\x80", 0xFFFD, 1},       // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},   // past U+10FFFF
        {"\x80", 0xFFFD, 1},               // a continuation byte alone
        {"\xC3", 0xFFFD, 1},               // cut short by the end
        {"\xC3" "a", 0xFFFD, 1},           // cut short by another character
    };
    for (const auto& c : cases) {
        size_t at = 0;
        EXPECT_EQ(NextUtf8CodePoint(c.text, &at), c.code_point) << c.text;
        EXPECT_EQ(at, c.length) << c.text;
    }
}

}  // namespace
