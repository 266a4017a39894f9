// SPDX-License-Identifier: MIT
#include "services/waveform.h"

namespace {

// Remembers the latest clock level between writes and passes. A pause drops passes but not levels,
// and installing a listener doesn't end it.
PassListener Listener = nullptr;
int ClockLevel = 0;
bool Paused = false;

}  // namespace

void SetPassListener(PassListener listener) {
    Listener = listener;
    ClockLevel = 0;
}

void NoteClockLevel(int level) { ClockLevel = level != 0 ? 1 : 0; }

void NoteEvaluatePass() {
    if (Listener && !Paused) Listener(ClockLevel);
}

void PausePassListener(bool paused) { Paused = paused; }
