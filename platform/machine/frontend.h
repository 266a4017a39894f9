// SPDX-License-Identifier: MIT
// The small interface between the emulated machine and whatever shows it to
// a person or a test: the window (SDL2), the terminal (ncursesw) or headless.
//
// The machine calls these hooks; the program never sees them. Every hook may
// be called at any time after MachineReset. The first seven are always
// given; the four marked optional, at the end, may be null.
#pragma once

#include <cstddef>

struct FrontendOps {
    const char* name;

    // Shows the machine's display now (text screen or framebuffer).
    // Called when the program waits for a key, and at most about 60 times a
    // second while it works.
    void (*present)();

    // Moves waiting input into the machine's key buffer. When none is waiting
    // it may sleep up to wait_ms for some; the window, once the program has
    // looked twice in a row and found nothing, sleeps until its next event or
    // cursor blink instead. The headless front-end ends the program here when
    // its script is used up.
    void (*poll_input)(int wait_ms);

    // The speaker changed: hz is the new tone, 0 silence.
    void (*speaker)(unsigned hz);

    // The program waits ms milliseconds (the title screen, tones). A real
    // front-end sleeps while it keeps its window responsive; headless only
    // advances the virtual clock.
    void (*delay)(unsigned ms);

    // One platform event line: "mode text N", "mode graphics W H",
    // "tone HZ", "tone off", "delay MS", "exit CODE".
    void (*event)(const char* line);

    // Text written through console output, one CP437 code at a time
    // (line ends as 13 then 10).
    void (*transcript)(unsigned char cp437);

    // The program ends with this exit code: write outputs, restore the
    // terminal, close the window. Called once, just before ProgramExit.
    void (*finish)(int exit_code);

    // Optional: a run of text written through console output, length CP437
    // codes, for a front-end that keeps the transcript and would rather
    // take it whole. When null, the run goes to transcript a code at a time.
    // A transcript keeps no carriage returns, and a run may end its lines
    // by a line feed alone.
    void (*transcript_text)(const char* cp437, size_t length) = nullptr;

    // Optional: a run of event lines at once (each ended by a line feed),
    // for a front-end that waits for no delay and would rather take them
    // whole. When null, each line goes to event and each tone and delay
    // among them to speaker and delay.
    void (*event_lines)(const char* lines, size_t length) = nullptr;

    // Optional: whether the events are kept apart from the transcript and
    // the screen, with no delay taking time, so that the order of text and
    // tones cannot be seen. When null, it can.
    bool (*events_apart)() = nullptr;

    // Optional: a text the graphics library drew (OutText, OutTextXY), or
    // with typed true the echo of a line being typed in graphics mode, as
    // CP437 codes with its top-left corner at (x_px, y_px). Only read,
    // never drawn: for a front-end that tells a screen reader what
    // graphics mode shows.
    void (*drawn_text)(int x_px, int y_px, const char* cp437, bool typed) = nullptr;
};

// A front-end whose hooks do nothing: for tests of the program's parts.
extern const FrontendOps NullFrontend;
