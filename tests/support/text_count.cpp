// SPDX-License-Identifier: MIT
#include "tests/support/text_count.h"

// Resumes one past each match, so "aa" in "aaaa" counts three.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
