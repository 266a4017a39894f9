// SPDX-License-Identifier: MIT
// Full screen and back for the window: the window system's own full screen
// under a window manager, the display's whole area by hand without one.
#include "window/full_screen.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>

namespace {

// A full screen made by hand, and the place and size to go back to.
struct ByHand {
    bool full = false;
    SDL_Rect windowed{};
};
ByHand Kept;

// Whether a window manager answers the window's full-screen requests: on
// X, whether anyone holds the manager selection WM_Sn of the window's
// screen, as every manager does; under any other window system (Wayland)
// its compositor answers. The X library is the one SDL has already opened.
bool WindowManagerAnswers(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return true;
    const auto intern_atom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    const auto selection_owner = reinterpret_cast<decltype(&XGetSelectionOwner)>(dlsym(x11, "XGetSelectionOwner"));
    const auto default_screen = reinterpret_cast<decltype(&XDefaultScreen)>(dlsym(x11, "XDefaultScreen"));
    bool answers = true;
    if (intern_atom && selection_owner && default_screen) {
        Display* display = info.info.x11.display;
        const std::string selection = "WM_S" + std::to_string(default_screen(display));
        answers = selection_owner(display, intern_atom(display, selection.c_str(), False)) != None;
    }
    dlclose(x11);
    return answers;
}

}  // namespace

void WindowToggleFullScreen(SDL_Window* window) {
    if (Kept.full) {
        SDL_SetWindowSize(window, Kept.windowed.w, Kept.windowed.h);
        SDL_SetWindowPosition(window, Kept.windowed.x, Kept.windowed.y);
        Kept.full = false;
        return;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    SDL_Rect display;
    if (WindowManagerAnswers(window) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_GetWindowPosition(window, &Kept.windowed.x, &Kept.windowed.y);
    SDL_GetWindowSize(window, &Kept.windowed.w, &Kept.windowed.h);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    Kept.full = true;
}

bool WindowInFullScreen(SDL_Window* window) {
    return Kept.full || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowForgetFullScreen() { Kept = ByHand{}; }
