// SPDX-License-Identifier: MIT
// The window front-end: the emulated PC in a resizable SDL2 window titled
// "Korvane". It presents the machine's display, feeds it keys typed into the
// window, plays its speaker, and ends the program when the window is closed.
#include "window/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/machine_abnormal_end.h"
#include "machine/cp437.h"
#include "machine/frontend.h"
#include "keys/key_record.h"
#include "machine/machine.h"
#include "options/options.h"
#include "seeing/screen_text.h"
#include "window/audio.h"
#include "window/display_lost.h"
#include "window/full_screen.h"
#include "window/keys.h"
#include "window/picture.h"
#include "window/video.h"
#include "window/window_testing.h"

namespace {

constexpr Uint64 BlinkPhase_ms = 267;   // the text cursor is shown this long, then hidden this long
// The longest sleep of a program waiting for a key with no blink due: a
// safety net only, the window wakes for every event on its own.
constexpr int IdleWakeUp_ms = 1000;

struct WindowState {
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool close_requested = false;
    bool needs_redraw = false;
    int empty_polls = 0;   // key tests in a row that found no key, with nothing presented between
    int polled_key_head = 0;   // where the machine's key buffer began at the last key test
};
WindowState Window;

bool BlinkOn() { return (SDL_GetTicks64() / BlinkPhase_ms) % 2 == 0; }

bool CursorBlinks() { return Machine.display == DisplayKind::Text && Machine.cursor_visible; }

// Closes the record, the audio, the picture and the window, and stops SDL.
void CloseAll() {
    KeyRecordClose();
    WindowAudioStop();
    WindowPictureClose();
    if (Window.renderer) SDL_DestroyRenderer(Window.renderer);
    if (Window.window) SDL_DestroyWindow(Window.window);
    WindowForgetFullScreen();
    SDL_Quit();
    Window = WindowState{};
}

void ToggleFullScreen() {
    WindowToggleFullScreen(Window.window);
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

// A hang-up of the terminal the window was started from, noted by its
// signal handler and honoured as a close request. (SDL turns SIGINT and
// SIGTERM into a close request itself.)
volatile sig_atomic_t HangUpCame = 0;
void NoteHangUp(int) { HangUpCame = 1; }

// SIGQUIT (Ctrl+\ in the terminal the window was started from), noted by
// its handler: the circuit is kept, then the process ends by the signal
// with its default action (a core dump where they are allowed).
volatile sig_atomic_t QuitSignalCame = 0;
void NoteQuitSignal(int) { QuitSignalCame = 1; }

// Ends by SIGQUIT as its default action does.
[[noreturn]] void EndByQuitSignal() {
    std::signal(SIGQUIT, SIG_DFL);
    std::raise(SIGQUIT);
    std::_Exit(128 + SIGQUIT);
}

// Ends the program with status 0, as a confirmed quit does, once the window
// has been asked to close; the circuit is first kept in a recovery file
// (platform/machine_abnormal_end.h). SIGQUIT ends it by that signal instead.
void HonourClose() {
    if (!Window.close_requested && !HangUpCame && !QuitSignalCame) return;
    CloseAll();
    RunAbnormalEndHandler();
    if (QuitSignalCame) EndByQuitSignal();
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
// to blink or the sound device to close), handles what arrived, and shows
// the cursor's new blink phase. A negative wait_ms sleeps until one of
// those: an input event, the blink, the device's close.
void WaitForEvents(int wait_ms) {
    int wait = wait_ms < 0 ? IdleWakeUp_ms : wait_ms;
    if (CursorBlinks()) {
        const int to_flip = static_cast<int>(BlinkPhase_ms - SDL_GetTicks64() % BlinkPhase_ms);
        wait = std::min(wait, to_flip);
    }
    const int audio_due = WindowAudioIdleDue_ms();
    if (audio_due >= 0) wait = std::min(wait, audio_due);
    SDL_Event event;
    if (wait > 0 ? SDL_WaitEventTimeout(&event, wait) : SDL_PollEvent(&event)) HandleEvent(event);
    HandleQueuedEvents();
    if (CursorBlinks() && BlinkOn() != WindowPictureBlinkPhase()) WindowPictureBlink(BlinkOn());
    WindowAudioIdle();
}

void Present() {
    if (!Window.open) return;
    HandleWaitingEvents();
    WindowPictureUpdate(BlinkOn());
    Window.empty_polls = 0;
}

// The program's key test. The first look after the program did something
// else sleeps at most wait_ms, as a look at the keyboard in the middle of
// work should; the looks of a program that only waits for a key follow
// one another, and from the second on the window sleeps until an event,
// the cursor's blink or the sound device's close: no fixed poll.
void PollInput(int wait_ms) {
    if (!Window.open) return;
    if (Machine.key_head != Window.polled_key_head) Window.empty_polls = 0;   // the program took a key since
    Window.polled_key_head = Machine.key_head;
    if (MachineKeyWaiting()) {
        Window.empty_polls = 0;
        WaitForEvents(0);
        return;
    }
    WaitForEvents(Window.empty_polls++ == 0 ? wait_ms : -1);
    if (MachineKeyWaiting()) Window.empty_polls = 0;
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

// The program ends: the window closes, and what its screen said last goes
// to standard error, where it outlives the window. A confirmed quit clears
// the screen first and so writes nothing; closing the window does not come
// here.
void Finish(int) {
    if (!Window.open) return;
    const std::string last = LastTextScreenLine();
    CloseAll();
    if (!last.empty()) std::fprintf(stderr, "%s\n", last.c_str());
}

const FrontendOps WindowOps = {"window", Present, PollInput, Speaker, Delay, Event, Transcript, Finish};

}  // namespace

const FrontendOps* StartWindowFrontend(Options* options, std::string* why) {
    if (Window.open) CloseAll();
    if (!WindowOpenVideo(*options, &Window.window, &Window.renderer, why)) {
        CloseAll();
        return nullptr;
    }
    if (!KeyRecordOpen(options->record, false, why)) {
        CloseAll();
        return nullptr;
    }
    WindowAudioStart();
    WindowPictureOpen(Window.renderer, options->scale == ScaleChoice::Integer);
    WindowPictureRedraw();
    SDL_StartTextInput();
    HangUpCame = 0;
    QuitSignalCame = 0;
    std::signal(SIGHUP, NoteHangUp);
    std::signal(SIGQUIT, NoteQuitSignal);
    CatchDisplayLoss();
    Window.open = true;
    return &WindowOps;
}

bool WindowIsOpen() { return Window.open; }

bool WindowIsFullScreen() {
    return Window.open && WindowInFullScreen(Window.window);
}

void WindowResize(int w, int h) {
    if (!Window.open) return;
    SDL_SetWindowSize(Window.window, w, h);
    HandleWaitingEvents();
}
