// SPDX-License-Identifier: MIT
// Opening the window front-end's window: SDL's video on a driver that shows
// a window, the renderer that costs the processor least, and the window
// itself at a size that fits the desktop.
#include "window/video.h"

#include <SDL_opengl.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "machine/machine.h"
#include "machine/outside_text.h"
#include "options/options.h"

namespace {

constexpr int MinimumWindowWidth = 320;
constexpr int MinimumWindowHeight = 240;
constexpr int WindowDecoration_px = 48;  // room left for the title bar when choosing the first size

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
    if (SDL_strcasecmp(driver, "KMSDRM") == 0) return options.display != DisplayChoice::Auto;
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

// Exit statuses of the renderer probe's child process.
constexpr int ProbeHardware = 0;
constexpr int ProbeSoftware = 1;
constexpr int ProbeNoDisplay = 2;
constexpr int ProbeWait_ms = 5000;   // the longest a probe may take
constexpr int VideoStartTries = 5;        // starts of SDL's video before a named display counts as gone
constexpr int VideoRetryPause_ms = 200;  // the pause between them
constexpr int ProbePoll_ms = 2;

// A session bus address that refuses at once: a socket path that cannot
// exist, as a file is no folder.
constexpr const char* NoSessionBus = "unix:path=/dev/null/no-session-bus";

// The renderer probe, in the child process: SDL's video, SDL's choice of
// renderer on a hidden window, and whether it draws through OpenGL
// emulated on the processor, told by the exit status. Nothing is cleaned
// up: the process ends, and with it its connection to the window system.
// The probe needs no session bus: where none is named, it is given one
// that refuses at once, so that it neither starts one of its own for the
// display (which Korvane itself starts at the same moment, and the two
// then wait on each other for seconds) nor waits for one.
[[noreturn]] void ProbeRendererAndExit() {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", NoSessionBus, 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(ProbeNoDisplay);
    SDL_Window* probe = SDL_CreateWindow("Korvane", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = probe ? SDL_CreateRenderer(probe, -1, 0) : nullptr;
    _exit(renderer && !IsSoftwareOpenGl(renderer) ? ProbeHardware : ProbeSoftware);
}

// Starts the renderer probe in a child process, so that Korvane's own
// video starts once, with the renderer chosen before its first window:
// stopping SDL's video and starting it again fails now and then on some
// displays, and an emulated OpenGL, once started, keeps its threads and
// memory for as long as the connection lasts. The child's process id;
// -1 when no probe runs (a renderer the user names in SDL_RENDER_DRIVER
// is taken as it is, and where no child can be made the software renderer
// is taken, which draws on every display).
pid_t StartRendererProbe() {
    if (std::getenv("SDL_RENDER_DRIVER")) return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) ProbeRendererAndExit();
    return child;
}

// Waits for the probe, at most ProbeWait_ms (a driver that hangs is
// ended); true when SDL's choice of renderer would draw through OpenGL
// emulated on the processor, or when the probe could not tell: the
// software renderer then serves.
bool ProbeFoundOnlySoftwareOpenGl(pid_t child) {
    if (child < 0) return std::getenv("SDL_RENDER_DRIVER") == nullptr;
    int status = 0;
    for (int waited_ms = 0;; waited_ms += ProbePoll_ms) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0 && errno != EINTR) return true;
        if (waited_ms >= ProbeWait_ms) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
        usleep(ProbePoll_ms * 1000);
    }
    return !(WIFEXITED(status) && WEXITSTATUS(status) == ProbeHardware);
}

// Starts SDL's video subsystem. Where a display is named, a refusal is
// tried again a few times, a moment apart: a display that is busy
// accepting other clients refuses a connection now and then, and a user
// who asked for the window should get it. With no display named, SDL is
// asked once.
bool StartVideoSubsystem() {
    const bool display_named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const int tries = display_named ? VideoStartTries : 1;
    for (int tried = 1;; ++tried) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        if (tried >= tries) return false;
        usleep(VideoRetryPause_ms * 1000);
    }
}

// Starts SDL's video, once, on a driver that shows a window, with the
// renderer chosen by the probe: where OpenGL would only be emulated, SDL's
// software renderer drawing straight into the window.
bool StartVideo(const Options& options, std::string* why) {
    if (!ChooseVideoDrivers(options)) {
        *why = "cannot open a window: SDL has no driver for a window system";
        return false;
    }
    const pid_t probe = StartRendererProbe();
    const bool started = StartVideoSubsystem();
    if (!started) *why = "cannot open a window: no display answers; SDL: " + QuoteOutsideText(SDL_GetError());
    const bool software = ProbeFoundOnlySoftwareOpenGl(probe);
    if (!started) return false;
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    return true;
}

}  // namespace

bool WindowOpenVideo(const Options& options, SDL_Window** window, SDL_Renderer** renderer, std::string* why) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(options, why)) return false;
    int w = 0;
    int h = 0;
    InitialWindowSize(options, &w, &h);
    *window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (*window) *renderer = SDL_CreateRenderer(*window, -1, 0);
    if (!*renderer) {
        *why = "cannot open a window: " + QuoteOutsideText(SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(*window, MinimumWindowWidth, MinimumWindowHeight);
    return true;
}

