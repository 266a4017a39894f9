// The web front-end: draws the machine into the page's canvas, takes the
// page's keys, sounds the speaker through the page's Web Audio, and yields
// to the browser whenever the program waits (emscripten_sleep, through
// Asyncify), so the page stays alive while the program's code runs as
// written. The page's side of each call is in page/korvane-page.js.
#include "platform/web/web.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/web/web_keys.h"

// The page's side: each calls a function the page gave the module.
EM_JS(void, PageDraw, (const uint8_t* rgba, int width_px, int height_px),
      { Module.korvaneDraw(HEAPU8.subarray(rgba, rgba + width_px * height_px * 4), width_px, height_px); });
// Copies the oldest key the page holds (its KeyboardEvent.key) into
// buffer; 0 when the page holds none.
EM_JS(int, PageTakeKey, (char* buffer, int size), {
    const key = Module.korvaneTakeKey();
    if (key === null) return 0;
    stringToUTF8(key, buffer, size);
    return 1;
});
EM_JS(void, PageTone, (unsigned hz), { Module.korvaneTone(hz); });
EM_JS(void, PageEnded, (int code), { Module.korvaneEnded(code); });

namespace {

// Half a period of the cursor's blink.
constexpr double BlinkHalfPeriod_ms = 267;
// Room the machine's key buffer must have before a page key is taken: an
// extended key takes two codes.
constexpr int KeyRoom = 2;
// The shortest time between two pictures while the program works.
constexpr double FrameInterval_ms = 16;

struct WebState {
    std::vector<ScriptItem> script;   // the #keys= script
    size_t next = 0;
    RenderedDisplay image;   // kept between pictures, so drawing allocates nothing
    std::vector<uint8_t> rgba;
    bool drawn_blink_on = true;
    double drawn_at_ms = 0;
    uint32_t drawn_generation = 0;
};
WebState State;

bool BlinkOnNow() { return static_cast<int64_t>(emscripten_get_now() / BlinkHalfPeriod_ms) % 2 == 0; }

// Renders the display and hands the pixels to the page's canvas.
void Draw() {
    RenderedDisplay& image = State.image;
    State.drawn_blink_on = BlinkOnNow();
    State.drawn_generation = Machine.generation;
    RenderDisplay(&image, State.drawn_blink_on);
    State.rgba.resize(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t rgb = image.pixels[i];
        State.rgba[4 * i] = static_cast<uint8_t>(rgb >> 16);
        State.rgba[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
        State.rgba[4 * i + 2] = static_cast<uint8_t>(rgb);
        State.rgba[4 * i + 3] = 255;
    }
    PageDraw(State.rgba.data(), image.width_px, image.height_px);
}

// The machine asks to be shown: draw, and let the browser put it on the
// page, at most about 60 times a second. A picture left out here is drawn
// when the program next waits (DrawIfChanged), so the last one is never
// lost.
void Present() {
    const double now_ms = emscripten_get_now();
    if (now_ms - State.drawn_at_ms < FrameInterval_ms) return;
    Draw();
    State.drawn_at_ms = now_ms;
    emscripten_sleep(0);
}

// Draws what the machine shows when the canvas does not show it yet.
// Called before each wait, so the page shows what the program waits on.
void DrawIfChanged() {
    if (State.drawn_generation != Machine.generation) Draw();
}

// Draws again when the cursor's blink phase has turned since the last
// picture of a text screen with a cursor.
void DrawBlink() {
    if (Machine.display != DisplayKind::Text || !Machine.cursor_visible) return;
    if (BlinkOnNow() != State.drawn_blink_on) Draw();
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

// The program polls for a key: the script's keys come first, then the
// page's; with none, the browser gets wait_ms to deliver some.
void PollInput(int wait_ms) {
    if (MachineKeyWaiting() || TakeScriptKey()) return;
    TakePageKeys();
    if (MachineKeyWaiting()) return;
    DrawIfChanged();
    DrawBlink();
    emscripten_sleep(wait_ms > 0 ? wait_ms : 0);
    TakePageKeys();
}

void Speaker(unsigned hz) { PageTone(hz); }

// A delay takes real time, so the title screen stays as long as it should.
void Delay(unsigned ms) {
    DrawIfChanged();
    emscripten_sleep(ms);
}

void Event(const char*) {}
void Transcript(unsigned char) {}
void Finish(int code) {
    PageTone(0);
    Draw();
    PageEnded(code);
}

const FrontendOps WebOps = {"web", Present, PollInput, Speaker, Delay, Event, Transcript, Finish};

}  // namespace

const FrontendOps* StartWebFrontend(const std::string& script, std::string* why) {
    State = WebState{};
    std::string error;
    if (!ParseKeyScript(script, &State.script, &error)) {
        *why = "key script, " + error;
        return nullptr;
    }
    return &WebOps;
}
