// SPDX-License-Identifier: MIT
// Text from outside Korvane (file names, option values, the environment)
// made safe to show in a message on a terminal.
#pragma once

#include <string>
#include <string_view>

// Returns text as a message may show it: valid UTF-8 passes as it is, and
// whatever a terminal would act on is written out instead. The control
// characters become "\a", "\b", "\t", "\n", "\v", "\f", "\r", "\e" or
// "\xHH" (DEL is "\x7f"), the C1 controls "\u0080" to "\u009f", each byte
// that is no part of valid UTF-8 "\xHH", and a backslash "\\", so that
// what is shown reads back to the very bytes. No quote marks are added.
std::string QuoteOutsideText(std::string_view text);
