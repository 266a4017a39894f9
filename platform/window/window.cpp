// The window front-end: the emulated PC in a resizable SDL2 window titled
// "Korvane". It presents the machine's display, feeds it keys typed into the
// window, plays its speaker, and ends the program when the window is closed.
#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/frontend.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/window/audio.h"
#include "platform/window/keys.h"
#include "platform/window/picture.h"
#include "platform/window/window_testing.h"

namespace {

constexpr Uint64 BlinkPhase_ms = 267;   // the text cursor is shown this long, then hidden this long
constexpr int MinimumWindowWidth = 320;
constexpr int MinimumWindowHeight = 240;
constexpr int WindowDecoration_px = 48;  // room left for the title bar when choosing the first size

struct WindowState {
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    FILE* record = nullptr;
    bool close_requested = false;
    bool needs_redraw = false;
};
WindowState Window;

bool BlinkOn() { return (SDL_GetTicks64() / BlinkPhase_ms) % 2 == 0; }

bool CursorBlinks() { return Machine.display == DisplayKind::Text && Machine.cursor_visible; }

// Closes the record, the audio, the picture and the window, and stops SDL.
// Called by the finish hook, on a close request, and when a start fails.
void CloseAll() {
    WindowKeysRecordTo(nullptr);
    if (Window.record) std::fclose(Window.record);
    WindowAudioStop();
    WindowPictureClose();
    if (Window.renderer) SDL_DestroyRenderer(Window.renderer);
    if (Window.window) SDL_DestroyWindow(Window.window);
    SDL_Quit();
    Window = WindowState{};
}

void ToggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(Window.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(Window.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Window.needs_redraw = true;
}

bool IsAltEnter(const SDL_KeyboardEvent& key) {
    return (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT);
}

// Acts on one SDL event: a close request is noted, window changes ask for
// a redraw, keys and text go to the machine, Alt+Enter toggles full screen.
void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Window.close_requested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Window.close_requested = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED)
            Window.needs_redraw = true;
        break;
    case SDL_KEYDOWN:
        if (!IsAltEnter(event.key))
            WindowTakeKeyDown(event.key.keysym);
        else if (!event.key.repeat)
            ToggleFullScreen();
        break;
    case SDL_TEXTINPUT:
        WindowTakeTextInput(event.text.text);
        break;
    default:
        break;
    }
}

// Ends the program with status 0, as a confirmed quit does, once the window
// has been asked to close.
void HonourClose() {
    if (!Window.close_requested) return;
    CloseAll();
    throw ProgramExit{0};
}

// Handles the events already in SDL's queue, redraws if the window
// changed, and honours a close request. Reads no new events from the
// window system: each look at it costs a few system calls.
void HandleQueuedEvents() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) HandleEvent(event);
    if (Window.needs_redraw) WindowPictureRedraw();
    Window.needs_redraw = false;
    HonourClose();
}

// Reads what the window system has for the window, then handles it all.
void HandleWaitingEvents() {
    SDL_PumpEvents();
    HandleQueuedEvents();
}

// Sleeps on the event queue for up to wait_ms (less when the cursor is due
// to blink), handles what arrived, and shows the cursor's new blink phase.
void WaitForEvents(int wait_ms) {
    int wait = std::max(wait_ms, 0);
    if (CursorBlinks()) {
        const int to_flip = static_cast<int>(BlinkPhase_ms - SDL_GetTicks64() % BlinkPhase_ms);
        wait = std::min(wait, to_flip);
    }
    SDL_Event event;
    if (wait > 0 ? SDL_WaitEventTimeout(&event, wait) : SDL_PollEvent(&event)) HandleEvent(event);
    HandleQueuedEvents();
    if (CursorBlinks() && BlinkOn() != WindowPictureBlinkPhase()) WindowPictureUpdate(BlinkOn());
    WindowAudioIdle();
}

void Present() {
    if (!Window.open) return;
    HandleWaitingEvents();
    WindowPictureUpdate(BlinkOn());
}

void PollInput(int wait_ms) {
    if (!Window.open) return;
    WaitForEvents(MachineKeyWaiting() ? 0 : wait_ms);
}

void Speaker(unsigned hz) {
    if (Window.open) WindowAudioTone(hz);
}

// Sleeps ms while the window stays responsive; a close ends the wait and
// the program.
void Delay(unsigned ms) {
    if (!Window.open) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now())
        WaitForEvents(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
}

void Event(const char*) {}
void Transcript(unsigned char) {}

void Finish(int) {
    if (Window.open) CloseAll();
}

const FrontendOps WindowOps = {"window", Present, PollInput, Speaker, Delay, Event, Transcript, Finish};

// The first window size: the emulated screen's 4:3 frame at the largest
// whole factor the desktop has room for.
void InitialWindowSize(const Options& options, int* w, int* h) {
    const AdapterInfo* adapter = FindAdapter(options.adapter.empty() ? "vga" : options.adapter.c_str());
    const int frame_w = std::max(640, adapter ? adapter->graphics_width_px : 640);
    const int frame_h = frame_w * 3 / 4;
    int factor = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        factor = std::max(1, std::min(usable.w / frame_w, (usable.h - WindowDecoration_px) / frame_h));
    *w = factor * frame_w;
    *h = factor * frame_h;
}

// Whether SDL's video driver of this name shows a window a person can see.
// The offscreen, dummy and evdev drivers show nothing; the console's own
// graphics device (KMSDRM) takes the whole screen, so --display auto leaves
// it to the terminal front-end; Wayland cannot connect (and would say so on
// standard error) where no Wayland session has left its variables.
bool ShowsAWindow(const char* driver, const Options& options) {
    for (const char* hidden : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, hidden) == 0) return false;
    if (SDL_strcasecmp(driver, "KMSDRM") == 0) return options.display != "auto";
    if (SDL_strcasecmp(driver, "wayland") == 0)
        return std::getenv("WAYLAND_DISPLAY") || std::getenv("WAYLAND_SOCKET") || std::getenv("XDG_RUNTIME_DIR");
    return true;
}

// Lets SDL try only the drivers that show a window, in its own order; a
// driver the user names in SDL_VIDEODRIVER is tried as it is. False when
// none is left to try.
bool ChooseVideoDrivers(const Options& options) {
    if (std::getenv("SDL_VIDEODRIVER")) return true;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || !ShowsAWindow(driver, options)) continue;
        if (!drivers.empty()) drivers += ",";
        drivers += driver;
    }
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

// Whether the renderer draws through OpenGL emulated on the processor
// (llvmpipe and its kin: no graphics card, a virtual or remote display).
// There every frame costs the processor more than SDL's own software
// renderer would, a blinking cursor keeps an idle Korvane busy, and the
// emulation holds a thread for each core.
bool IsSoftwareOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return SDL_strstr(text, "llvmpipe") || SDL_strstr(text, "softpipe") || SDL_strstr(text, "Software Rasterizer");
}

// Whether SDL's choice of renderer would draw through OpenGL emulated on
// the processor, looked at on a hidden window. A renderer the user names in
// SDL_RENDER_DRIVER is taken as it is.
bool OnlySoftwareOpenGl() {
    if (std::getenv("SDL_RENDER_DRIVER")) return false;
    SDL_Window* probe = SDL_CreateWindow("Korvane", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = probe ? SDL_CreateRenderer(probe, -1, 0) : nullptr;
    const bool software = renderer && IsSoftwareOpenGl(renderer);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (probe) SDL_DestroyWindow(probe);
    return software;
}

// Starts SDL's video on a driver that shows a window. Where OpenGL would
// only be emulated, starts it again for SDL's software renderer drawing
// straight into the window: closing the first connection to the window
// system lets the emulation's threads and memory go.
bool StartVideo(const Options& options, std::string* why) {
    if (!ChooseVideoDrivers(options)) {
        *why = "cannot open a window: SDL has no driver for a window system";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (!OnlySoftwareOpenGl()) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// Opens the window and its renderer; false with the reason when it cannot.
bool OpenWindow(const Options& options, std::string* why) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(options, why)) return false;
    int w = 0;
    int h = 0;
    InitialWindowSize(options, &w, &h);
    Window.window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Window.window) Window.renderer = SDL_CreateRenderer(Window.window, -1, 0);
    if (!Window.renderer) {
        *why = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(Window.window, MinimumWindowWidth, MinimumWindowHeight);
    return true;
}

}  // namespace

const FrontendOps* StartWindowFrontend(Options* options, std::string* why) {
    if (Window.open) CloseAll();
    if (!OpenWindow(*options, why)) {
        CloseAll();
        return nullptr;
    }
    if (!options->record.empty()) {
        Window.record = std::fopen(options->record.c_str(), "wb");
        if (!Window.record) {
            *why = "cannot write the key record to " + options->record;
            CloseAll();
            return nullptr;
        }
        WindowKeysRecordTo(Window.record);
    }
    WindowAudioStart();
    WindowPictureOpen(Window.renderer);
    WindowPictureRedraw();
    SDL_StartTextInput();
    Window.open = true;
    return &WindowOps;
}

bool WindowIsOpen() { return Window.open; }

bool WindowIsFullScreen() {
    return Window.open && (SDL_GetWindowFlags(Window.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowResize(int w, int h) {
    if (!Window.open) return;
    SDL_SetWindowSize(Window.window, w, h);
    HandleWaitingEvents();
}
