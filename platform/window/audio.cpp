// SPDX-License-Identifier: MIT
// The speaker: a square wave played by SDL's audio callback at the frequency
// the program sets. SDL's audio is started and the device opened at the
// first tone; both are closed again after a few seconds of silence, so an
// idle Korvane keeps no audio threads (nor ALSA's device watch) awake.
#include "window/audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>

namespace {

constexpr int RequestedRate_hz = 44100;
constexpr Uint16 BufferSamples = 512;   // about 12 ms: a tone starts and stops promptly
constexpr Uint64 CloseAfterSilence_ms = 3000;

struct AudioState {
    bool started = false;         // SDL's audio subsystem is up
    bool failed = false;          // starting it or opening the device failed: tones stay silent
    SDL_AudioDeviceID device = 0;
    int rate_hz = RequestedRate_hz;
    std::atomic<unsigned> tone_hz{0};   // read by the callback thread
    Uint64 silent_since_ms = 0;
    SquareWave wave{0};           // touched by the callback thread only
};
AudioState Audio;

void FillBuffer(void*, Uint8* stream, int bytes) {
    SquareWaveFill(&Audio.wave, Audio.tone_hz.load(), Audio.rate_hz, reinterpret_cast<int16_t*>(stream),
                   bytes / 2);
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its own lines to standard error when a machine has no sound
// card ("cannot find card '0'", ...). Korvane runs silent there without a
// word: SDL has loaded ALSA, so its message printer is replaced through the
// library already in the process.
void QuietenAlsa() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || SDL_strcasecmp(driver, "alsa") != 0) return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) return;
    using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetPrinter = int (*)(Printer);
    if (auto set_printer = reinterpret_cast<SetPrinter>(dlsym(alsa, "snd_lib_error_set_handler")))
        set_printer(IgnoreAlsaMessage);
    dlclose(alsa);
}

// Starts SDL's audio and opens the default output device for the wave;
// false when there is none.
bool OpenDevice() {
    if (!Audio.started) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Audio.started = true;
        QuietenAlsa();
    }
    SDL_AudioSpec want{};
    want.freq = RequestedRate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = BufferSamples;
    want.callback = FillBuffer;
    SDL_AudioSpec got{};
    Audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (Audio.device == 0) return false;
    Audio.rate_hz = got.freq;
    SDL_PauseAudioDevice(Audio.device, 0);
    return true;
}

void CloseDevice() {
    if (Audio.device) SDL_CloseAudioDevice(Audio.device);
    Audio.device = 0;
    if (Audio.started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Audio.started = false;
}

}  // namespace

void SquareWaveFill(SquareWave* wave, unsigned hz, int rate_hz, int16_t* samples, int count) {
    const unsigned rate = rate_hz > 0 ? static_cast<unsigned>(rate_hz) : 1;
    if (hz > rate / 2) hz = rate / 2;   // above half the rate a square wave has no shape left
    for (int i = 0; i < count; ++i) {
        if (hz == 0) {
            samples[i] = 0;
            continue;
        }
        samples[i] = wave->phase < rate / 2 ? SquareWaveAmplitude : static_cast<int16_t>(-SquareWaveAmplitude);
        wave->phase += hz;
        if (wave->phase >= rate) wave->phase -= rate;
    }
    if (hz == 0) wave->phase = 0;
}

void WindowAudioStart() {
    WindowAudioStop();
    Audio.failed = false;
}

void WindowAudioTone(unsigned hz) {
    Audio.tone_hz = hz;
    if (hz == 0) {
        Audio.silent_since_ms = SDL_GetTicks64();
        return;
    }
    if (Audio.device == 0 && !Audio.failed && !OpenDevice()) {
        Audio.failed = true;
        CloseDevice();
    }
}

void WindowAudioIdle() {
    if (Audio.device && Audio.tone_hz == 0 && SDL_GetTicks64() - Audio.silent_since_ms >= CloseAfterSilence_ms)
        CloseDevice();
}

int WindowAudioIdleDue_ms() {
    if (!Audio.device || Audio.tone_hz != 0) return -1;
    const Uint64 silent_ms = SDL_GetTicks64() - Audio.silent_since_ms;
    return silent_ms >= CloseAfterSilence_ms ? 0 : static_cast<int>(CloseAfterSilence_ms - silent_ms);
}

void WindowAudioStop() {
    CloseDevice();
    Audio.tone_hz = 0;
}

bool WindowAudioDeviceOpen() { return Audio.device != 0; }
