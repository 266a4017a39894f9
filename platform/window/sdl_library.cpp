// SPDX-License-Identifier: MIT
// SDL2, loaded when the window first needs it rather than at start-up.
//
// Linked in the ordinary way, SDL2 brings some fifty shared libraries
// (sound servers, X11, Wayland, ...) that the loader maps and relocates
// before main() runs, several milliseconds on every start, also for the
// headless and terminal front-ends that never open a window. The SDL
// functions the window front-end calls are defined here instead: the first
// call opens libSDL2 with dlopen, and each forwards to the library's own.
// When the library cannot be opened, SDL_Init and SDL_InitSubSystem fail
// with the loader's message in SDL_GetError, so the window front-end
// reports it as it reports any SDL failure; the others do nothing.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstddef>

namespace {

void* SdlLibrary() {
    static void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    return library;
}

// The library's own function of that name; nullptr without the library.
void* SdlFunction(const char* name) {
    void* library = SdlLibrary();
    return library ? dlsym(library, name) : nullptr;
}

const char* LoadFailure() {
    static const char* why = nullptr;
    if (!why) {
        const char* error = dlerror();
        why = error ? error : "libSDL2-2.0.so.0 cannot be opened";
    }
    return why;
}

}  // namespace

// The library's function `name`, as `real`, looked up at its first call.
#define KORVANE_SDL_REAL(name) static const auto real = reinterpret_cast<decltype(&::name)>(SdlFunction(#name))

extern "C" {

int SDLCALL SDL_Init(Uint32 flags) {
    KORVANE_SDL_REAL(SDL_Init);
    return real ? real(flags) : -1;
}
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    KORVANE_SDL_REAL(SDL_InitSubSystem);
    return real ? real(flags) : -1;
}
const char* SDLCALL SDL_GetError(void) {
    KORVANE_SDL_REAL(SDL_GetError);
    return real ? real() : LoadFailure();
}
void SDLCALL SDL_Quit(void) {
    KORVANE_SDL_REAL(SDL_Quit);
    if (real) real();
}
void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    KORVANE_SDL_REAL(SDL_QuitSubSystem);
    if (real) real(flags);
}

// The rest forward as they are: a value-returning one gives its type's
// zero without the library.
#define KORVANE_SDL_FORWARD(result, name, params, args) \
    result SDLCALL name params {                         \
        KORVANE_SDL_REAL(name);                          \
        return real ? real args : decltype(real args){}; \
    }
#define KORVANE_SDL_FORWARD_VOID(name, params, args) \
    void SDLCALL name params {                        \
        KORVANE_SDL_REAL(name);                       \
        if (real) real args;                          \
    }

KORVANE_SDL_FORWARD_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
KORVANE_SDL_FORWARD(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags), (window, index, flags))
KORVANE_SDL_FORWARD(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                    (renderer, format, access, w, h))
KORVANE_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                    (title, x, y, w, h, flags))
KORVANE_SDL_FORWARD_VOID(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
KORVANE_SDL_FORWARD_VOID(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
KORVANE_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
KORVANE_SDL_FORWARD(int, SDL_LockTexture, (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
                    (texture, rect, pixels, pitch))
KORVANE_SDL_FORWARD_VOID(SDL_UnlockTexture, (SDL_Texture * texture), (texture))
KORVANE_SDL_FORWARD(void*, SDL_GL_GetProcAddress, (const char* proc), (proc))
KORVANE_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), ())
KORVANE_SDL_FORWARD(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
KORVANE_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
KORVANE_SDL_FORWARD(int, SDL_GetNumVideoDrivers, (void), ())
KORVANE_SDL_FORWARD(int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info), (renderer, info))
KORVANE_SDL_FORWARD(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h))
KORVANE_SDL_FORWARD(Uint64, SDL_GetTicks64, (void), ())
KORVANE_SDL_FORWARD(const char*, SDL_GetVideoDriver, (int index), (index))
KORVANE_SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
KORVANE_SDL_FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
KORVANE_SDL_FORWARD_VOID(SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
KORVANE_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
KORVANE_SDL_FORWARD(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info))
KORVANE_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                     int allowed_changes),
                    (device, iscapture, desired, obtained, allowed_changes))
KORVANE_SDL_FORWARD_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
KORVANE_SDL_FORWARD(int, SDL_PeepEvents,
                    (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                    (events, numevents, action, minType, maxType))
KORVANE_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
KORVANE_SDL_FORWARD_VOID(SDL_PumpEvents, (void), ())
KORVANE_SDL_FORWARD(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
KORVANE_SDL_FORWARD(int, SDL_RenderCopy,
                    (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect, const SDL_Rect* dstrect),
                    (renderer, texture, srcrect, dstrect))
KORVANE_SDL_FORWARD(int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect), (renderer, rect))
KORVANE_SDL_FORWARD_VOID(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
KORVANE_SDL_FORWARD(int, SDL_RenderReadPixels,
                    (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
                    (renderer, rect, format, pixels, pitch))
KORVANE_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
KORVANE_SDL_FORWARD(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                    (renderer, r, g, b, a))
KORVANE_SDL_FORWARD(int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode), (texture, scaleMode))
KORVANE_SDL_FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
KORVANE_SDL_FORWARD_VOID(SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
KORVANE_SDL_FORWARD_VOID(SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h), (window, min_w, min_h))
KORVANE_SDL_FORWARD_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
KORVANE_SDL_FORWARD_VOID(SDL_StartTextInput, (void), ())
KORVANE_SDL_FORWARD(int, SDL_UpdateTexture, (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                    (texture, rect, pixels, pitch))
KORVANE_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
KORVANE_SDL_FORWARD(int, SDL_strcasecmp, (const char* str1, const char* str2), (str1, str2))
KORVANE_SDL_FORWARD(int, SDL_strncmp, (const char* str1, const char* str2, size_t maxlen), (str1, str2, maxlen))
KORVANE_SDL_FORWARD(char*, SDL_strstr, (const char* haystack, const char* needle), (haystack, needle))

}  // extern "C"
