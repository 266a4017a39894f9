// SPDX-License-Identifier: MIT
// The headless front-end: keys from a key script, a virtual clock, and the
// transcript, events, text screen and screenshot as files.
#pragma once

#include <string>

struct FrontendOps;
struct Options;

// Reads the key script and opens the outputs. On failure writes why
// (a bad script names its line and column) and returns nullptr.
const FrontendOps* StartHeadlessFrontend(Options* options, std::string* why);

// For in-process tests: starts headless with the script text itself and
// keeps transcript, events and the final screen in memory.
const FrontendOps* StartHeadlessInMemory(const std::string& script, std::string* why);
const std::string& HeadlessTranscript();
const std::string& HeadlessEvents();
// The text screen as UTF-8 lines, trailing blanks cut; what --screen writes.
std::string HeadlessScreenText();
