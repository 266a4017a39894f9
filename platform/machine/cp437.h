// SPDX-License-Identifier: MIT
// The PC character set (code page 437) and its Unicode equivalents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Unicode code point of each CP437 code (0 maps to a blank).
extern const char32_t Cp437ToUnicode[256];

// Appends the UTF-8 form of a CP437 code to out.
void AppendCp437AsUtf8(std::string* out, uint8_t cp437);
// Appends the UTF-8 form of a code point to out.
void AppendUtf8(std::string* out, char32_t code_point);
// Decodes the UTF-8 character at text[*at] and advances *at past it. A byte
// that starts no well-formed character (an overlong form such as c0 80, a
// surrogate, a code past U+10FFFF included) gives U+FFFD (which CP437
// lacks) and only that byte is passed over. Reads no further than the first
// byte that does not continue the character, so a NUL-terminated text is
// never overrun.
char32_t NextUtf8CodePoint(const char* text, size_t* at);
// The CP437 code of a code point; 0 when CP437 has none.
uint8_t UnicodeToCp437(char32_t code_point);
