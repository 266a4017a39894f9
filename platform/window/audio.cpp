// The speaker: a square wave played by SDL's audio callback at the frequency
// the program sets. The device is opened at the first tone and closed after
// a few seconds of silence.
#include "platform/window/audio.h"

#include <SDL.h>

#include <atomic>

namespace {

constexpr int RequestedRate_hz = 44100;
constexpr Uint16 BufferSamples = 512;   // about 12 ms: a tone starts and stops promptly
constexpr Uint64 CloseAfterSilence_ms = 3000;

struct AudioState {
    bool started = false;         // SDL's audio subsystem is up
    bool available = false;       // started, and no device open has failed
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

// Opens the default output device for the wave; false when there is none.
bool OpenDevice() {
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

bool WindowAudioStart() {
    Audio.tone_hz = 0;
    Audio.device = 0;
    Audio.started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    Audio.available = Audio.started;
    return Audio.started;
}

void WindowAudioTone(unsigned hz) {
    Audio.tone_hz = hz;
    if (hz == 0) {
        Audio.silent_since_ms = SDL_GetTicks64();
        return;
    }
    if (Audio.device == 0 && Audio.available && !OpenDevice()) Audio.available = false;
}

void WindowAudioIdle() {
    if (Audio.device && Audio.tone_hz == 0 && SDL_GetTicks64() - Audio.silent_since_ms >= CloseAfterSilence_ms)
        CloseDevice();
}

void WindowAudioStop() {
    CloseDevice();
    if (Audio.started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Audio.started = false;
    Audio.available = false;
    Audio.tone_hz = 0;
}

bool WindowAudioDeviceOpen() { return Audio.device != 0; }
