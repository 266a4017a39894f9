// SPDX-License-Identifier: MIT
// The emulated PC: the display adapter, text video memory, the graphics
// framebuffer, the keyboard buffer, the speaker and the clock.
//
// The machine is dumb hardware. The console and graphics layers write into
// its memory; a front-end (window, terminal, headless) presents it and feeds
// it keys. The machine never decides anything the program should decide.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrontendOps;

// One row of the adapter table: what adapter detection reports and what
// the adapter's graphics and text modes look like.
struct AdapterInfo {
    const char* name;        // command-line name: "vga", "ega", ...
    int bgi_code;            // driver code of adapter detection (-2 for none)
    int graphics_width_px;   // 0 when the adapter has no graphics mode
    int graphics_height_px;
    int graphics_colours;    // 2, 4 or 16
    int rows_mode259;        // text rows in mode 259 (0: the adapter has no such mode)
    bool monochrome;         // text mode 7 on the monochrome buffer
    uint16_t aspect_x;       // AspectX of its graphics mode; AspectY is 10000
    int cell_height_px;      // character cell height of its 25-line text mode
};

// Capacities of the emulated memory.
constexpr int TextColumns = 80;
constexpr int ColourTextBytes = 32768;   // segment B800: 32 KB
constexpr int MonoTextBytes = 4096;      // segment B000: 4 KB
constexpr int FramebufferMaxWidth = 1024;
constexpr int FramebufferMaxHeight = 768;
constexpr int KeyBufferSize = 256;

// Finds an adapter by its command-line name; nullptr when there is none.
const AdapterInfo* FindAdapter(const char* name);
// The adapter table, in the order of the design's list; AdapterTableSize rows.
extern const AdapterInfo AdapterTable[];
extern const int AdapterTableSize;

// What the display shows at the moment.
enum class DisplayKind { Text, Graphics };

// The whole state of the emulated PC. One instance, Machine, lives for the run.
struct MachineState {
    const AdapterInfo* adapter;
    DisplayKind display;
    int text_mode;           // 3, 7, 259, or another number the program set
    int text_rows;           // rows of the current text mode (25, 43 or 50)
    int cell_height_px;      // glyph height of the current text mode (8, 14 or 16)
    uint8_t colour_text[ColourTextBytes];  // character, attribute pairs
    uint8_t mono_text[MonoTextBytes];
    int cursor_col;          // hardware cursor, 0-based on the whole screen
    int cursor_row;
    bool cursor_visible;
    int fb_width_px;         // framebuffer size of the graphics mode
    int fb_height_px;
    int fb_colours;
    uint8_t framebuffer[FramebufferMaxWidth * FramebufferMaxHeight];  // palette indices
    uint8_t keys[KeyBufferSize];  // ring buffer of key codes
    int key_head;
    int key_count;
    unsigned speaker_hz;     // 0 when silent
    uint64_t clock_ms;       // virtual time: advanced by every delay
    uint32_t generation;     // bumped by every change a front-end must show
};

extern MachineState Machine;

// Resets the machine to power-on state with the given adapter and attaches
// the front-end.
void MachineReset(const AdapterInfo* adapter, const FrontendOps* frontend);

// Attaches another front-end (nullptr: none, so that nothing is shown,
// heard or waited for) and keeps the machine as it stands; returns the one
// attached before.
const FrontendOps* MachineAttachFrontend(const FrontendOps* frontend);

// The text video memory the current text mode shows (mono buffer for mode 7),
// complete: what a writer holds back (MachineHoldTextBack) is put back first.
uint8_t* MachineTextMemory();
// The same memory as it stands, without putting anything back: for the
// writer that holds part of it back, to put that part back.
uint8_t* MachineTextMemoryAsItStands();
// A writer that keeps part of the text screen elsewhere for a while (the
// console scrolling in a ring of rows) names the routine that puts it back
// into video memory. The machine runs that routine once, and forgets it,
// before the text memory is next read through MachineTextMemory, and before
// MachineReset clears the memory. nullptr: nothing is held back.
void MachineHoldTextBack(void (*put_back)());
// Switches the display to a text mode; clears its memory. Emits "mode text N".
void MachineSetTextMode(int mode, int rows, int cell_height_px);
// Switches the display to graphics of the given size; clears the framebuffer.
// Emits "mode graphics W H".
void MachineSetGraphicsMode(int width_px, int height_px, int colours);

// Keyboard buffer. A normal key is one code; an extended key is 0 followed
// by its PC scan code, pushed together by MachinePushExtendedKey.
bool MachinePushKey(uint8_t code);
bool MachinePushExtendedKey(uint8_t scan_code);
bool MachineKeyWaiting();
uint8_t MachinePopKey();
// Asks the front-end for input; it may sleep up to wait_ms when none is
// waiting.
void MachinePollInput(int wait_ms);

// Speaker: 0 stops the tone. Emits "tone HZ" or "tone off".
void MachineSetSpeaker(unsigned hz);
// Lets ms milliseconds pass (the front-end decides how). Emits "delay MS".
void MachineDelay(unsigned ms);
// A tone held for a time.
struct MachineTone {
    unsigned hz;
    unsigned ms;
};
// Plays `count` tones, each for its time, then silence: what
// MachineSetSpeaker and MachineDelay give one after the other, with the
// same events, handed over in one piece to a front-end that takes them so.
// With `times` above 1, the whole run is played that many times.
void MachinePlayTones(const MachineTone* tones, int count, int times = 1);
// Whether the order of text and tones can be seen by no one (the
// front-end's events_apart).
bool MachineEventsApart();

// Marks the display as changed; front-ends present at most about 60 times a
// second while the program works.
void MachineTouchDisplay();

// Ends the program: emits "exit CODE", lets the front-end finish, then
// throws ProgramExit so that main() or a test returns with the code.
[[noreturn]] void MachineExit(int code);

// Ends the program after a fault that stopped it (memory ran out): the
// front-end's finish hook runs (each may run twice), so the terminal is
// given back and the window closed. Never throws.
void MachineEndAfterFault(int code);

// Thrown by MachineExit and by front-ends that stop the program.
struct ProgramExit {
    int code;
};

// Text written through console output, as CP437 codes, for the transcript.
void MachineTranscript(uint8_t cp437);
void MachineTranscriptText(const char* cp437);
// Lines of CP437 codes, each ended by a line feed alone (no NUL needed),
// for the transcript: what MachineTranscriptText gives the same lines ended
// by CR LF, as a transcript keeps no carriage returns.
void MachineTranscriptLines(const char* cp437, size_t length);
// A text the graphics library drew at (x_px, y_px), as CP437 codes (typed:
// the echo of a line being typed): handed to the front-end's drawn_text
// hook where it has one, else dropped.
void MachineDrawnText(int x_px, int y_px, const char* cp437, bool typed);

// Sends one event line ("mode text 3", ...) to the front-end.
void MachineEvent(const char* line);
