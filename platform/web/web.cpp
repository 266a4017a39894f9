// SPDX-License-Identifier: MIT
// The web front-end: draws the machine into the page's canvas, takes the
// page's keys, sounds the speaker through the page's Web Audio, and yields
// to the browser whenever the program waits (emscripten_sleep, through
// Asyncify), so the page stays alive while the program's code runs as
// written. The page's side of each call is in page/korvane-page.js.
#include "web/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "keys/key_script.h"
#include "keys/web_keys.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "web/web_mirror.h"

// The page's side: each calls a function the page gave the module.
// PageDraw hands the whole RGBA picture over and names the pixel rows
// [first_row_px, end_row_px) that changed since the last one. The page
// reads them at its next frame: the picture stays where it is, whole,
// until the next PageDraw.
EM_JS(void, PageDraw, (const uint8_t* rgba, int width_px, int height_px, int first_row_px, int end_row_px), {
    Module.korvaneDraw(HEAPU8.subarray(rgba, rgba + width_px * height_px * 4), width_px, height_px, first_row_px,
                       end_row_px);
});
// Copies the oldest key the page holds (its KeyboardEvent.key) into
// buffer; 0 when the page holds none.
EM_JS(int, PageTakeKey, (char* buffer, int size), {
    const key = Module.korvaneTakeKey();
    if (key === null) return 0;
    stringToUTF8(key, buffer, size);
    return 1;
});
// Sleeps until the page has a key, or most_ms has passed: the look at the
// keyboard of a program at work, and the wait of one that only waits for a
// key. A key ends the sleep at once.
EM_ASYNC_JS(void, PageWaitForKey, (int most_ms), { await Module.korvaneWaitForKey(most_ms); });
EM_JS(void, PageTone, (unsigned hz), { Module.korvaneTone(hz); });
// 1 when the page asks for a cursor that does not blink (less motion).
EM_JS(int, PageStillCursor, (), { return Module.korvaneStillCursor() ? 1 : 0; });
EM_JS(void, PageEnded, (int code), { Module.korvaneEnded(code); });

namespace {

// Half a period of the cursor's blink.
constexpr double BlinkHalfPeriod_ms = 267;
// Room the machine's key buffer must have before a page key is taken: an
// extended key takes two codes.
constexpr int KeyRoom = 2;
// The shortest time between two pictures while the program works.
constexpr double FrameInterval_ms = 16;
// The longest sleep of a program waiting for a key with no blink due: a
// safety net only, a key ends the wait on its own.
constexpr int IdleWakeUp_ms = 1000;
// Wakes a little after the blink phase turns, so the new phase is there
// even when the browser's timer fires early.
constexpr int BlinkLate_ms = 2;

struct WebState {
    std::vector<ScriptItem> script;   // the #keys= script
    size_t next = 0;
    RenderedDisplay image{0, 0, {}, true};   // in the canvas's order; kept between pictures, so drawing allocates nothing
    bool drawn_blink_on = true;
    double drawn_at_ms = 0;    // when the last picture was drawn, or the program last woke from a wait
    uint32_t drawn_generation = 0;
    int drawn_cursor_col = -1, drawn_cursor_row = -1;   // where the last picture has the cursor
    int empty_polls = 0;       // key tests in a row that found no key, with nothing presented between
    int polled_key_head = 0;   // where the machine's key buffer began at the last key test
    bool still_cursor = false;  // the page asks for less motion: the cursor does not blink
};
WebState State;

// The cursor's blink phase now: shown, or hidden; always shown for a page
// that asks for less motion.
bool BlinkOnNow() {
    return State.still_cursor || static_cast<int64_t>(emscripten_get_now() / BlinkHalfPeriod_ms) % 2 == 0;
}

bool CursorBlinks() { return !State.still_cursor && Machine.display == DisplayKind::Text && Machine.cursor_visible; }

// The rendered display's pixels, as bytes the page's canvas takes.
const uint8_t* CanvasBytes() { return reinterpret_cast<const uint8_t*>(State.image.pixels.data()); }

// Renders the display and hands the pixels to the page's canvas.
void Draw() {
    RenderedDisplay& image = State.image;
    State.drawn_blink_on = BlinkOnNow();
    State.drawn_generation = Machine.generation;
    State.drawn_cursor_col = Machine.cursor_col;
    State.drawn_cursor_row = Machine.cursor_row;
    RenderDisplay(&image, State.drawn_blink_on);
    PageDraw(CanvasBytes(), image.width_px, image.height_px, 0, image.height_px);
}

// The machine asks to be shown: draw, and let the browser put it on the
// page, at most about 60 times a second, the first after the program has
// worked that long since it woke: a short piece of work (a key's answer, a
// truth table) is shown whole when it waits. A picture left out here is
// drawn when the program next waits (DrawIfChanged), so the last one is
// never lost.
void Present() {
    State.empty_polls = 0;
    const double now_ms = emscripten_get_now();
    if (now_ms - State.drawn_at_ms < FrameInterval_ms) return;
    Draw();
    State.drawn_at_ms = now_ms;
    emscripten_sleep(0);
}

// True when the last picture shows the machine's screen and cursor place
// (its blink phase aside).
bool PictureCurrent() {
    return State.drawn_generation == Machine.generation && State.drawn_cursor_col == Machine.cursor_col &&
           State.drawn_cursor_row == Machine.cursor_row;
}

// Draws what the machine shows when the canvas does not show it yet.
// Called before each wait, so the page shows what the program waits on.
void DrawIfChanged() {
    if (!PictureCurrent()) Draw();
}

// Draws again when the cursor's blink phase has turned since the last
// picture of a text screen with a cursor: only the cursor's cell when the
// screen and the cursor's place are as last drawn, so a blink does not
// render the whole screen.
void DrawBlink() {
    if (!CursorBlinks() || BlinkOnNow() == State.drawn_blink_on) return;
    int first_row_px = 0, end_row_px = 0;
    if (!PictureCurrent() || !RenderCursorCell(&State.image, !State.drawn_blink_on, &first_row_px, &end_row_px)) {
        Draw();
        return;
    }
    State.drawn_blink_on = !State.drawn_blink_on;
    PageDraw(CanvasBytes(), State.image.width_px, State.image.height_px, first_row_px, end_row_px);
}

// Hands the next key of the #keys= script to the machine; false when the
// script is used up. Its {screen} and {screenshot} items have no file to
// write here and are passed over.
bool TakeScriptKey() {
    while (State.next < State.script.size()) {
        const ScriptItem& item = State.script[State.next++];
        if (item.kind == ScriptItem::Key) return MachinePushKey(item.code);
        if (item.kind == ScriptItem::ExtendedKey) return MachinePushExtendedKey(item.code);
    }
    return false;
}

// Moves the page's keys into the machine while it has room for them.
void TakePageKeys() {
    char key[64];
    while (Machine.key_count + KeyRoom <= KeyBufferSize && PageTakeKey(key, sizeof key)) PushBrowserKey(key);
}

// How long a program that only waits for a key may sleep: until the
// cursor's next blink, or the safety net's wake-up when it shows none.
int IdleWait_ms() {
    if (!CursorBlinks()) return IdleWakeUp_ms;
    const double into_phase_ms = std::fmod(emscripten_get_now(), BlinkHalfPeriod_ms);
    return static_cast<int>(BlinkHalfPeriod_ms - into_phase_ms) + BlinkLate_ms;
}

// The program's key test: the script's keys come first, then the page's.
// With none, the first look after the program did something else gives
// the browser up to wait_ms to deliver some, as a look at the keyboard in
// the middle of work should; the looks of a program that only waits for a
// key follow one another, and from the second on the page sleeps until a
// key comes or the cursor is due to blink: no fixed poll. A key ends
// either sleep at once. The program's work after a sleep counts from its
// end (Present).
void PollInput(int wait_ms) {
    if (Machine.key_head != State.polled_key_head) State.empty_polls = 0;   // the program took a key since
    State.polled_key_head = Machine.key_head;
    State.still_cursor = PageStillCursor() != 0;
    if (!MachineKeyWaiting() && !TakeScriptKey()) TakePageKeys();
    if (MachineKeyWaiting()) {
        State.empty_polls = 0;
        return;
    }
    DrawIfChanged();
    DrawBlink();
    if (State.empty_polls == 0) MirrorWaiting();
    PageWaitForKey(State.empty_polls++ == 0 ? std::max(wait_ms, 0) : IdleWait_ms());
    State.drawn_at_ms = emscripten_get_now();
    TakePageKeys();
    if (MachineKeyWaiting()) State.empty_polls = 0;
}

void Speaker(unsigned hz) { PageTone(hz); }

// A delay takes real time, so the title screen stays as long as it should.
void Delay(unsigned ms) {
    MirrorWaiting();
    DrawIfChanged();
    emscripten_sleep(ms);
    State.drawn_at_ms = emscripten_get_now();
}

void Event(const char* line) { MirrorEvent(line); }
void Transcript(unsigned char cp437) {
    const char code = static_cast<char>(cp437);
    MirrorTranscript(&code, 1);
}
void TranscriptText(const char* cp437, size_t length) { MirrorTranscript(cp437, length); }
void DrawnText(int x_px, int y_px, const char* cp437, bool typed) { MirrorDrawnText(x_px, y_px, cp437, typed); }
void Finish(int code) {
    MirrorWaiting();
    PageTone(0);
    Draw();
    PageEnded(code);
}

// Events come one by one (event_lines and events_apart are not needed).
const FrontendOps WebOps = {"web",  Present,        PollInput, Speaker, Delay,  Event, Transcript,
                            Finish, TranscriptText, nullptr,   nullptr, DrawnText};

}  // namespace

const FrontendOps* StartWebFrontend(const std::string& script, std::string* why) {
    State = WebState{};
    MirrorReset();
    std::string error;
    if (!ParseKeyScript(script, &State.script, &error)) {
        *why = "key script, " + error;
        return nullptr;
    }
    return &WebOps;
}
