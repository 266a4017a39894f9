// SPDX-License-Identifier: MIT
// The emulated PC: memory, key queue, speaker and clock, and the hand-off
// of everything visible to the attached front-end.
#include "machine/machine.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/frontend.h"

// The adapters Korvane emulates; detection reports bgi_code.
const AdapterInfo AdapterTable[] = {
    {"cga", 1, 640, 200, 2, 0, false, 4167, 8},
    {"mcga", 2, 640, 480, 2, 0, false, 10000, 16},
    {"ega", 3, 640, 350, 16, 43, false, 7292, 14},
    {"ega64", 4, 640, 350, 4, 0, false, 7292, 14},
    {"egamono", 5, 640, 350, 2, 0, true, 7292, 14},
    {"ibm8514", 6, 1024, 768, 16, 0, false, 10000, 16},
    {"herc", 7, 720, 348, 2, 0, true, 6444, 14},
    {"att400", 8, 640, 400, 2, 0, false, 8333, 16},
    {"vga", 9, 640, 480, 16, 50, false, 10000, 16},
    {"pc3270", 10, 720, 350, 2, 0, true, 6481, 14},
    {"none", -2, 0, 0, 0, 0, false, 10000, 16},
};
const int AdapterTableSize = sizeof AdapterTable / sizeof AdapterTable[0];

MachineState Machine;

namespace {

const FrontendOps* attached = &NullFrontend;
uint32_t presented_generation = 0;
unsigned touches = 0;
std::chrono::steady_clock::time_point last_present;
void (*text_put_back)() = nullptr;
// True until the first graphics mode: the framebuffer is still the zeros
// the program was loaded with, and its pages have not been touched.
bool framebuffer_as_loaded = true;

// Event lines of a word and a number, "tone 800" say, as "%s %u" would
// write them, kept with the numbers they were made for: a tone in each SR
// flip-flop's forbidden state makes many of these with two or three
// numbers, so a line is made only for a number not among the last few.
constexpr int KeptEventLines = 4;
struct NumberedEvent {
    const char* word;              // at most 12 characters
    int made;                      // lines made so far; the slot of the next is made % KeptEventLines
    unsigned number[KeptEventLines];
    char line[KeptEventLines][24];   // the word, a blank, ten digits and the end
};

const char* NumberedEventLine(NumberedEvent* event, unsigned number) {
    const int kept = event->made < KeptEventLines ? event->made : KeptEventLines;
    for (int k = 0; k < kept; ++k)
        if (event->number[k] == number) return event->line[k];
    const int slot = event->made++ % KeptEventLines;
    event->number[slot] = number;
    char* at = event->line[slot];
    for (const char* word = event->word; *word;) *at++ = *word++;
    *at++ = ' ';
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) *at++ = digits[--count];
    *at = '\0';
    return event->line[slot];
}

NumberedEvent ToneEvent = {"tone", 0, {}, {}};
NumberedEvent DelayEvent = {"delay", 0, {}, {}};

// Runs the routine of a writer that holds text back, once.
void PutTextBack() {
    void (*const put_back)() = text_put_back;
    text_put_back = nullptr;
    if (put_back) put_back();
}

void Present() {
    attached->present();
    presented_generation = Machine.generation;
    last_present = std::chrono::steady_clock::now();
}

}  // namespace

const AdapterInfo* FindAdapter(const char* name) {
    for (int i = 0; i < AdapterTableSize; ++i)
        if (std::strcmp(AdapterTable[i].name, name) == 0) return &AdapterTable[i];
    return nullptr;
}

void MachineReset(const AdapterInfo* adapter, const FrontendOps* frontend) {
    // Every field to zero but the framebuffer, which no one reads before a
    // graphics mode clears the part of it that the mode shows: the pages of
    // the rest are never touched.
    PutTextBack();
    const size_t before = offsetof(MachineState, framebuffer), after = before + sizeof Machine.framebuffer;
    std::memset(&Machine, 0, before);
    std::memset(reinterpret_cast<uint8_t*>(&Machine) + after, 0, sizeof Machine - after);
    Machine.adapter = adapter;
    Machine.display = DisplayKind::Text;
    Machine.text_mode = adapter->monochrome ? 7 : 3;
    Machine.text_rows = 25;
    Machine.cell_height_px = adapter->cell_height_px;
    Machine.cursor_visible = true;
    attached = frontend ? frontend : &NullFrontend;
    presented_generation = 0;
    touches = 0;
    last_present = std::chrono::steady_clock::now();
}

const FrontendOps* MachineAttachFrontend(const FrontendOps* frontend) {
    const FrontendOps* before = attached;
    attached = frontend ? frontend : &NullFrontend;
    return before;
}

uint8_t* MachineTextMemory() {
    if (text_put_back) PutTextBack();
    return MachineTextMemoryAsItStands();
}

uint8_t* MachineTextMemoryAsItStands() { return Machine.text_mode == 7 ? Machine.mono_text : Machine.colour_text; }

void MachineHoldTextBack(void (*put_back)()) { text_put_back = put_back; }

void MachineSetTextMode(int mode, int rows, int cell_height_px) {
    PutTextBack();
    Machine.display = DisplayKind::Text;
    Machine.text_mode = mode;
    Machine.text_rows = rows;
    Machine.cell_height_px = cell_height_px;
    uint8_t* memory = MachineTextMemory();
    const int bytes = mode == 7 ? MonoTextBytes : ColourTextBytes;
    for (int i = 0; i < bytes; i += 2) {
        memory[i] = ' ';
        memory[i + 1] = 7;
    }
    Machine.cursor_col = 0;
    Machine.cursor_row = 0;
    Machine.cursor_visible = true;
    ++Machine.generation;
    char line[32];
    std::snprintf(line, sizeof line, "mode text %d", mode);
    MachineEvent(line);
}

void MachineSetGraphicsMode(int width_px, int height_px, int colours) {
    PutTextBack();
    Machine.display = DisplayKind::Graphics;
    Machine.fb_width_px = width_px;
    Machine.fb_height_px = height_px;
    Machine.fb_colours = colours;
    // The part the mode shows; the rest stays untouched (MachineReset).
    const size_t shown = static_cast<size_t>(width_px > 0 ? width_px : 0) * static_cast<size_t>(height_px > 0 ? height_px : 0);
    if (!framebuffer_as_loaded) std::memset(Machine.framebuffer, 0, std::min(shown, sizeof Machine.framebuffer));
    framebuffer_as_loaded = false;
    ++Machine.generation;
    char line[48];
    std::snprintf(line, sizeof line, "mode graphics %d %d", width_px, height_px);
    MachineEvent(line);
}

bool MachinePushKey(uint8_t code) {
    if (Machine.key_count >= KeyBufferSize) return false;
    Machine.keys[(Machine.key_head + Machine.key_count) % KeyBufferSize] = code;
    ++Machine.key_count;
    return true;
}

bool MachinePushExtendedKey(uint8_t scan_code) {
    if (Machine.key_count + 2 > KeyBufferSize) return false;
    MachinePushKey(0);
    MachinePushKey(scan_code);
    return true;
}

bool MachineKeyWaiting() { return Machine.key_count > 0; }

uint8_t MachinePopKey() {
    if (Machine.key_count == 0) return 0;
    const uint8_t code = Machine.keys[Machine.key_head];
    Machine.key_head = (Machine.key_head + 1) % KeyBufferSize;
    --Machine.key_count;
    return code;
}

void MachinePollInput(int wait_ms) {
    if (presented_generation != Machine.generation) Present();
    attached->poll_input(wait_ms);
}

void MachineSetSpeaker(unsigned hz) {
    Machine.speaker_hz = hz;
    attached->speaker(hz);
    if (hz == 0) {
        MachineEvent("tone off");
        return;
    }
    MachineEvent(NumberedEventLine(&ToneEvent, hz));
}

void MachineDelay(unsigned ms) {
    MachineEvent(NumberedEventLine(&DelayEvent, ms));
    if (presented_generation != Machine.generation) Present();
    attached->delay(ms);
    Machine.clock_ms += ms;
}

namespace {

// The event lines of the last run of tones played, for the front-ends that
// take them whole: made again only for a run unlike the last.
constexpr int MaxRunTones = 16;
struct ToneLines {
    MachineTone tones[MaxRunTones] = {};
    int count = -1;
    std::string lines;
    uint64_t ms = 0;
    std::string repeated;   // lines over and over, up to about RepeatedBytes, for a run played many times
    int repeats = 0;        // how many times repeated holds them
};
ToneLines LastTones;
constexpr size_t RepeatedBytes = 16 * 1024;

// Hands the event lines of the last run, played `times` times, to the
// front-end in pieces of many runs each.
void GiveToneLines(int times) {
    if (times > 1 && LastTones.repeats == 0) {
        LastTones.repeats = static_cast<int>(std::max<size_t>(1, RepeatedBytes / std::max<size_t>(1, LastTones.lines.size())));
        LastTones.repeated.clear();
        for (int n = 0; n < LastTones.repeats; ++n) LastTones.repeated += LastTones.lines;
    }
    for (; times >= LastTones.repeats && LastTones.repeats > 1; times -= LastTones.repeats)
        attached->event_lines(LastTones.repeated.data(), LastTones.repeated.size());
    for (; times > 0; --times) attached->event_lines(LastTones.lines.data(), LastTones.lines.size());
}

bool SameAsLastTones(const MachineTone* tones, int count) {
    if (count != LastTones.count) return false;
    for (int n = 0; n < count; ++n)
        if (tones[n].hz != LastTones.tones[n].hz || tones[n].ms != LastTones.tones[n].ms) return false;
    return true;
}

void MakeToneLines(const MachineTone* tones, int count) {
    LastTones.count = count;
    LastTones.lines.clear();
    LastTones.ms = 0;
    LastTones.repeats = 0;
    for (int n = 0; n < count; ++n) LastTones.tones[n] = tones[n];
    char line[48];
    for (int n = 0; n < count; ++n) {
        if (tones[n].hz == 0)
            std::snprintf(line, sizeof line, "tone off\ndelay %u\n", tones[n].ms);
        else
            std::snprintf(line, sizeof line, "tone %u\ndelay %u\n", tones[n].hz, tones[n].ms);
        LastTones.lines += line;
        LastTones.ms += tones[n].ms;
    }
    LastTones.lines += "tone off\n";
}

}  // namespace

void MachinePlayTones(const MachineTone* tones, int count, int times) {
    if (!attached->event_lines || count > MaxRunTones) {
        for (int run = 0; run < times; ++run) {
            for (int n = 0; n < count; ++n) {
                MachineSetSpeaker(tones[n].hz);
                MachineDelay(tones[n].ms);
            }
            MachineSetSpeaker(0);
        }
        return;
    }
    if (times < 1) return;
    if (!SameAsLastTones(tones, count)) MakeToneLines(tones, count);
    if (presented_generation != Machine.generation) Present();
    GiveToneLines(times);
    Machine.speaker_hz = 0;
    Machine.clock_ms += LastTones.ms * static_cast<uint64_t>(times);
}

bool MachineEventsApart() { return attached->events_apart && attached->events_apart(); }

void MachineTouchDisplay() {
    ++Machine.generation;
    // Looking at the clock costs little, but not nothing: once per 256 changes.
    if ((++touches & 255) != 0) return;
    if (std::chrono::steady_clock::now() - last_present >= std::chrono::milliseconds(16)) Present();
}

void MachineExit(int code) {
    char line[32];
    std::snprintf(line, sizeof line, "exit %d", code);
    MachineEvent(line);
    attached->finish(code);
    throw ProgramExit{code};
}

void MachineEndAfterFault(int code) {
    try {
        attached->finish(code);
    } catch (...) {
        // The end goes on: the status is already decided.
    }
}

void MachineTranscript(uint8_t cp437) { attached->transcript(cp437); }

void MachineTranscriptText(const char* cp437) {
    if (attached->transcript_text) {
        attached->transcript_text(cp437, std::strlen(cp437));
        return;
    }
    while (*cp437) attached->transcript(static_cast<uint8_t>(*cp437++));
}

void MachineTranscriptLines(const char* cp437, size_t length) {
    if (attached->transcript_text) {
        attached->transcript_text(cp437, length);
        return;
    }
    for (size_t n = 0; n < length; ++n) {
        if (cp437[n] == 10) attached->transcript(13);
        attached->transcript(static_cast<uint8_t>(cp437[n]));
    }
}

void MachineDrawnText(int x_px, int y_px, const char* cp437, bool typed) {
    if (attached->drawn_text) attached->drawn_text(x_px, y_px, cp437, typed);
}

void MachineEvent(const char* line) { attached->event(line); }
