// SPDX-License-Identifier: MIT
// The web front-end: the machine's picture drawn into the page's canvas,
// keys from the page, the speaker through Web Audio, and delays and key
// waits that yield to the browser (the program is built with Asyncify, so
// its own code waits as it does everywhere else).
#pragma once

#include <string>

struct FrontendOps;

// Starts the web front-end. script is a key script (the page's #keys=),
// typed in before the user's own keys; empty for none. On a bad script
// writes why (its line and column) and returns nullptr.
const FrontendOps* StartWebFrontend(const std::string& script, std::string* why);
