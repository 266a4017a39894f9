// SPDX-License-Identifier: MIT
// The speaker of the window front-end: the tone as a square wave through
// SDL audio. Without a sound device Korvane runs silent, without a message.
#pragma once

#include <cstdint>

// A square wave generator's position within its period, kept by the audio
// callback between buffers.
struct SquareWave {
    unsigned phase;   // 0 .. rate_hz - 1: the period is rate_hz / hz samples
};

// Fills count samples of a square wave of hz at rate_hz samples a second,
// continuing from wave's phase; hz 0 fills silence.
void SquareWaveFill(SquareWave* wave, unsigned hz, int rate_hz, int16_t* samples, int count);

// Peak value of the wave: loud enough to hear, well below full scale.
constexpr int16_t SquareWaveAmplitude = 5000;

// Readies the speaker, silent; SDL's audio starts at the first tone.
void WindowAudioStart();
// Sets the tone (0 silence). A tone after silence starts SDL's audio and
// opens the device; where that fails once, every later tone is silent too.
void WindowAudioTone(unsigned hz);
// Closes the device and SDL's audio once they have been silent a while, so
// an idle Korvane keeps no audio thread busy. Called while the program waits.
void WindowAudioIdle();
// Milliseconds until WindowAudioIdle would close the device; -1 when no
// close is due. The window's wait sleeps no longer than this.
int WindowAudioIdleDue_ms();
// Closes the device and SDL's audio. Called when the window closes.
void WindowAudioStop();
// Whether a sound device is open now. For tests.
bool WindowAudioDeviceOpen();
