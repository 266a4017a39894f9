// SPDX-License-Identifier: MIT
// The front-end that shows nothing: for tests of the program's parts.
#include "machine/frontend.h"

namespace {
void NoPresent() {}
void NoInput(int) {}
void NoSpeaker(unsigned) {}
void NoDelay(unsigned) {}
void NoEvent(const char*) {}
void NoTranscript(unsigned char) {}
void NoFinish(int) {}
}  // namespace

const FrontendOps NullFrontend = {"null", NoPresent, NoInput, NoSpeaker, NoDelay, NoEvent, NoTranscript, NoFinish};
