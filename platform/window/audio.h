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
// continuing from wave's phase; hz 0 fills silence. Called by the audio
// callback; tests call it to check the wave.
void SquareWaveFill(SquareWave* wave, unsigned hz, int rate_hz, int16_t* samples, int count);

// Peak value of the wave: loud enough to hear, well below full scale.
constexpr int16_t SquareWaveAmplitude = 5000;

// Starts SDL's audio; no device is opened until the first tone. Called by
// StartWindowFrontend; false when there is no audio (the tones are silent).
bool WindowAudioStart();
// Sets the tone (0 silence), opening the device on the first tone.
// Called by the speaker hook.
void WindowAudioTone(unsigned hz);
// Closes the device once it has been silent a while, so an idle Korvane
// keeps no audio thread busy. Called while the program waits.
void WindowAudioIdle();
// Closes the device and SDL's audio. Called when the window closes.
void WindowAudioStop();
// Whether a sound device is open now. For tests.
bool WindowAudioDeviceOpen();
