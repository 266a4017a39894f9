// SPDX-License-Identifier: MIT
// The SR flip-flop's forbidden-state signal.
#pragma once

// Sounds the six tones of the signal (800 and 1000 Hz in turn, 700 ms in
// all, the program waiting meanwhile) and leaves the speaker silent.
// With `times` above 1, the signal sounds that many times in a row.
void SoundForbiddenState(int times = 1);
