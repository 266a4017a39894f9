// SPDX-License-Identifier: MIT
// Assignments: a starting circuit, a test file and a title, carried by one
// address of the web page (made by `korvane link`, read by the page). The
// limits below are the page's too: a link past one of them is refused
// whole.
#pragma once

#include <string>

// The largest circuit file, test file and title (in characters) a link
// may carry, and the largest part after the page's address.
constexpr size_t LinkCircuitBytesMost = 64 << 10;
constexpr size_t LinkTestsBytesMost = 1 << 20;
constexpr size_t LinkTitleCharactersMost = 120;
constexpr size_t LinkDataCharactersMost = 1000000;   // Firefox takes addresses of up to 1 MiB

// True when title is valid UTF-8 of at most LinkTitleCharactersMost
// characters with no control character: a title a page can show and a
// screen reader say as it stands.
bool PlainTitle(const std::string& title);

// The name of the file a student hands in for the assignment of that
// title: its ASCII letters, digits, '-' and '_', every other run of
// characters one '-', none at either end, at most 40 characters, then
// ".KVN"; "ASSIGNMENT.KVN" when nothing is left.
std::string HandInFileName(const std::string& title);
