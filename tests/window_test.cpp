// SPDX-License-Identifier: MIT
// The window front-end on SDL's offscreen video driver and dummy audio
// driver: the picture read back from the window against the machine's
// memory, keys typed into the window, the key record, closing the window,
// the pacing of waits, and the speaker's square wave.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/circuit_file.h"
#include "keys/key_script.h"
#include "machine/fonts.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "options/options.h"
#include "seeing/render.h"
#include "services/console.h"
#include "services/graphics.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "tests/support/files.h"
#include "window/window.h"
#include "window/window_testing.h"

namespace {

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The window's drawable as read back, with the place of the picture in it.
struct Shot {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    WindowPictureRect place{0, 0, 0, 0};

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
    // The window pixel at the centre of native pixel (x, y) of a display
    // native_w x native_h, scaled into the picture's place.
    uint32_t Native(int x, int y, int native_w, int native_h) const {
        return At(place.x + (2 * x + 1) * place.w / (2 * native_w), place.y + (2 * y + 1) * place.h / (2 * native_h));
    }
};

Shot TakeShot() {
    Shot shot;
    EXPECT_TRUE(WindowPictureReadBack(&shot.w, &shot.h, &shot.pixels));
    shot.place = WindowPicturePlace();
    return shot;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);   // SDL's own drawing, no OpenGL emulation
    }

    void TearDown() override {
        if (WindowIsOpen()) ops_->finish(0);
        MachineReset(FindAdapter("vga"), &NullFrontend);
    }

    // Opens the window front-end and attaches it to a fresh machine.
    void Start(const std::string& adapter = "vga", const std::string& record = "",
               ScaleChoice scale = ScaleChoice::Fit) {
        Options options;
        options.display = DisplayChoice::Window;
        options.adapter = adapter;
        options.record = record;
        options.scale = scale;
        std::string why;
        ops_ = StartWindowFrontend(&options, &why);
        ASSERT_NE(ops_, nullptr) << why;
        PowerOn(FindAdapter(adapter.c_str()), ops_);
    }

    // Every code waiting in the machine's key buffer, taken out.
    static std::vector<int> TakeKeys() {
        std::vector<int> codes;
        while (MachineKeyWaiting()) codes.push_back(MachinePopKey());
        return codes;
    }

    const FrontendOps* ops_ = nullptr;
};

void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

void PushKeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Checks every pixel of every text cell but the cursor's, sampled in the
// window, against the cell's glyph and attribute colours in text memory.
void ExpectTextScreenShown(const Shot& shot, const std::string& label) {
    const int cell_h = Machine.cell_height_px;
    const int native_w = TextColumns * 8;
    const int native_h = Machine.text_rows * cell_h;
    const uint8_t* memory = MachineTextMemory();
    int wrong = 0;
    for (int row = 0; row < Machine.text_rows; ++row)
        for (int col = 0; col < TextColumns; ++col) {
            if (row == Machine.cursor_row && col == Machine.cursor_col) continue;
            const uint8_t code = memory[(row * TextColumns + col) * 2];
            const uint8_t attribute = memory[(row * TextColumns + col) * 2 + 1];
            const uint8_t* glyph = FontGlyph(cell_h, code);
            for (int y = 0; y < cell_h; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool ink = (glyph[y] >> (7 - x)) & 1;
                    const uint32_t want = PcPalette[ink ? attribute & 15 : (attribute >> 4) & 7];
                    const uint32_t got = shot.Native(col * 8 + x, row * cell_h + y, native_w, native_h);
                    if (got != want && ++wrong <= 5)
                        ADD_FAILURE() << label << ": cell " << col << "," << row << " pixel " << x << "," << y
                                      << " shows " << std::hex << got << " for " << want;
                }
        }
    EXPECT_EQ(wrong, 0) << label;
}

// The colour a framebuffer value shows in the current graphics mode: the PC
// colours in 16 colours, white on black in 2.
uint32_t ColourOf(uint8_t value) {
    if (Machine.fb_colours == 2) return value ? 0xFFFFFF : 0x000000;
    return PcPalette[value & 15];
}

// A screen of known text: blue background, yellow letters, a frame corner,
// and a line in red on cyan.
void WriteKnownText() {
    ConsoleSetTextColour(14);
    ConsoleSetBackground(1);
    ConsoleClearWindow();
    ConsoleGotoXY(3, 2);
    ConsoleWriteText("Korvane AZaz09 {}");
    ConsoleWriteChar(218);
    ConsoleWriteChar(196);
    ConsoleGotoXY(10, 20);
    ConsoleSetTextColour(4);
    ConsoleSetBackground(3);
    ConsoleWriteText("TRUE FALSE");
    ConsoleGotoXY(80, 1);   // the cursor out of the way of the text
}

TEST_F(WindowTest, TextScreensShowTheirCellsWithTheFontAndColoursOfTheMode) {
    struct Case {
        const char* adapter;
        int mode;
        int window_w;
        int window_h;
    } cases[] = {
        {"vga", TextMode80x25Colour, 1280, 960},   // 640 x 400: twice across, 2.4 times down
        {"vga", TextModeFont8x8, 1280, 960},        // 640 x 400 with the 8 x 8 font, 50 rows
        {"ega", TextModeFont8x8, 1400, 1000},       // 640 x 344, letterboxed
        {"cga", TextMode80x25Colour, 1920, 1440},   // 640 x 200: three times across
    };
    for (const Case& c : cases) {
        Start(c.adapter, "", ScaleChoice::Integer);
        ConsoleSetTextMode(c.mode);
        WriteKnownText();
        WindowResize(c.window_w, c.window_h);
        ops_->present();
        const Shot shot = TakeShot();
        ASSERT_EQ(shot.w, c.window_w);
        ASSERT_EQ(shot.h, c.window_h);
        const std::string label = std::string(c.adapter) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(shot.place.w * 3, shot.place.h * 4) << label;
        EXPECT_EQ(shot.place.w % 640, 0) << label;
        ExpectTextScreenShown(shot, label);
        ops_->finish(0);
    }
}

TEST_F(WindowTest, GraphicsShowEachFramebufferLineScaledIntoTheFrame) {
    struct Case {
        const char* adapter;
        int window_w;
        int window_h;
        WindowPictureRect place;
    } cases[] = {
        {"vga", 1280, 960, {0, 0, 1280, 960}},      // exactly twice
        {"vga", 1500, 1000, {110, 20, 1280, 960}},  // letterboxed left, right, top and bottom
        {"cga", 1300, 1200, {10, 120, 1280, 960}},  // 640 x 200 stretched to 4:3
        {"herc", 800, 700, {40, 80, 720, 540}},     // 720 x 348
    };
    for (const Case& c : cases) {
        Start(c.adapter, "", ScaleChoice::Integer);
        const AdapterInfo* adapter = FindAdapter(c.adapter);
        const int w = adapter->graphics_width_px;
        const int h = adapter->graphics_height_px;
        MachineSetGraphicsMode(w, h, adapter->graphics_colours);
        const int colours = adapter->graphics_colours;
        for (int x = 0; x < w; ++x) {
            Machine.framebuffer[(h / 3) * w + x] = static_cast<uint8_t>((x / 7) % colours);   // a banded line
            Machine.framebuffer[(h / 3 + 1) * w + x] = static_cast<uint8_t>(colours - 1);     // a solid line under it
        }
        for (int y = 0; y < h; ++y) Machine.framebuffer[y * w + w / 2] = static_cast<uint8_t>(colours - 1);
        MachineTouchDisplay();
        WindowResize(c.window_w, c.window_h);
        ops_->present();
        const Shot shot = TakeShot();
        const std::string label = c.adapter;
        EXPECT_EQ(shot.place.x, c.place.x) << label;
        EXPECT_EQ(shot.place.y, c.place.y) << label;
        EXPECT_EQ(shot.place.w, c.place.w) << label;
        EXPECT_EQ(shot.place.h, c.place.h) << label;
        for (int y : {h / 3, h / 3 + 1, 0, h - 1})
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(shot.Native(x, y, w, h), ColourOf(Machine.framebuffer[y * w + x]))
                    << label << " line " << y << " pixel " << x;
        // The letterbox around the frame is black, though the line in the
        // middle of the screen is white to its top and bottom edges.
        if (c.place.x > 0) {
            EXPECT_EQ(shot.At(c.place.x - 1, c.window_h / 2), 0u) << label;
        }
        if (c.place.y > 0) {
            EXPECT_EQ(shot.At(shot.place.x + shot.place.w / 2, c.place.y - 1), 0u) << label;
        }
        EXPECT_EQ(shot.Native(w / 2, 0, w, h), 0xFFFFFFu) << label;
        ops_->finish(0);
    }
}

TEST_F(WindowTest, ThePictureFillsTheWindowAtFourByThreeOrAWholeFactorOfIt) {
    struct Case {
        int native_w;
        int window_w;
        int window_h;
        bool whole_factors;
        WindowPictureRect want;
    } cases[] = {
        {640, 1000, 750, false, {0, 0, 1000, 750}},     // fit: 4:3 fills 4:3 exactly
        {640, 1366, 768, false, {171, 0, 1024, 768}},   // a laptop's full screen
        {720, 1920, 1080, false, {240, 0, 1440, 1080}},
        {640, 500, 300, false, {50, 0, 400, 300}},      // smaller than the emulated screen: shrunk, not cropped
        {640, 1280, 960, true, {0, 0, 1280, 960}},
        {640, 1279, 960, true, {319, 240, 640, 480}},     // a pixel short of twice: once, centred
        {640, 3840, 2160, true, {640, 120, 2560, 1920}},  // four times, letterboxed on all sides
        {720, 1920, 1080, true, {240, 0, 1440, 1080}},
        {1024, 1920, 1080, true, {448, 156, 1024, 768}},
        {640, 1366, 768, true, {363, 144, 640, 480}},
        {640, 500, 300, true, {50, 0, 400, 300}},   // smaller than one frame: the largest 4:3 that fits
    };
    for (const Case& c : cases) {
        const WindowPictureRect got = WindowFitPicture(c.native_w, c.window_w, c.window_h, c.whole_factors);
        const std::string label = std::to_string(c.native_w) + " in " + std::to_string(c.window_w) + "x" +
                                  std::to_string(c.window_h) + (c.whole_factors ? " integer" : " fit");
        EXPECT_EQ(got.x, c.want.x) << label;
        EXPECT_EQ(got.y, c.want.y) << label;
        EXPECT_EQ(got.w, c.want.w) << label;
        EXPECT_EQ(got.h, c.want.h) << label;
    }
}

// The box of the lit pixels of a shot: x0, y0, x1, y1.
void LitBox(const Shot& shot, int box[4]) {
    box[0] = shot.w, box[1] = shot.h, box[2] = 0, box[3] = 0;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x)
            if (shot.At(x, y)) {
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
            }
}

// Every adapter's graphics screen, whatever its pixel grid, fills the window
// at 4:3 (a border drawn round the emulated screen marks its edges), and a
// one-pixel vertical line stays at most 3 pixels wide with at most one
// blended column on each side. A window smaller than the screen shows all
// of it, shrunk, the line still there.
TEST_F(WindowTest, EveryAdapterFillsTheWindowAtFourByThreeWithSharpEdges) {
    struct Size {
        int w;
        int h;
        WindowPictureRect place;
    } sizes[] = {{1000, 750, {0, 0, 1000, 750}}, {1366, 768, {171, 0, 1024, 768}}, {400, 300, {0, 0, 400, 300}},
                 {320, 240, {0, 0, 320, 240}}};
    for (const char* name : {"cga", "ega", "herc", "att400", "pc3270", "ibm8514", "vga"}) {
        Start(name);
        const AdapterInfo* adapter = FindAdapter(name);
        const int w = adapter->graphics_width_px, h = adapter->graphics_height_px;
        MachineSetGraphicsMode(w, h, adapter->graphics_colours);
        const uint8_t ink = static_cast<uint8_t>(adapter->graphics_colours - 1);
        for (int x = 0; x < w; ++x) Machine.framebuffer[x] = Machine.framebuffer[(h - 1) * w + x] = ink;
        for (int y = 0; y < h; ++y)
            Machine.framebuffer[y * w] = Machine.framebuffer[y * w + w - 1] = Machine.framebuffer[y * w + w / 3] = ink;
        MachineTouchDisplay();
        for (const Size& size : sizes) {
            WindowResize(size.w, size.h);
            ops_->present();
            const Shot shot = TakeShot();
            const std::string label = std::string(name) + " in " + std::to_string(size.w) + "x" + std::to_string(size.h);
            int box[4];
            LitBox(shot, box);
            EXPECT_EQ(box[0], size.place.x) << label;
            EXPECT_EQ(box[1], size.place.y) << label;
            EXPECT_EQ(box[2] - box[0], size.place.w) << label;
            EXPECT_EQ(box[3] - box[1], size.place.h) << label;
            const int centre = size.place.x + (w / 3 * size.place.w + size.place.w / 2) / w;
            const int y = size.place.y + size.place.h / 2;
            int lit = 0, blended = 0;
            for (int x = centre - 4; x <= centre + 4; ++x) {
                if (!shot.At(x, y)) continue;
                ++lit;
                if (shot.At(x, y) != ColourOf(ink)) ++blended;
            }
            EXPECT_GE(lit, 1) << label;   // shrunk too: each pixel the average of its area
            EXPECT_LE(lit, 3) << label;
            if (size.place.w >= w) {
                EXPECT_LE(blended, 2) << label;
            }
        }
        ops_->finish(0);
    }
}

TEST_F(WindowTest, TheCursorBlinksWhileTheProgramWaitsForAKey) {
    Start();
    ConsoleSetTextMode(TextMode80x25Colour);
    ConsoleGotoXY(5, 3);
    WindowResize(1280, 960);
    ops_->present();
    // The cursor's lines at the bottom of its cell, in the middle of the cell.
    const int x = 4 * 8 + 4;
    const int y = 2 * 16 + 15;
    bool seen_on = false;
    bool seen_off = false;
    const auto start = Clock::now();
    while (MillisecondsSince(start) < 1500 && !(seen_on && seen_off)) {
        ops_->poll_input(10);
        const Shot shot = TakeShot();
        const uint32_t pixel = shot.Native(x, y, 640, 400);
        seen_on = seen_on || pixel == PcPalette[7];
        seen_off = seen_off || pixel == PcPalette[0];
    }
    EXPECT_TRUE(seen_on);
    EXPECT_TRUE(seen_off);
}

TEST_F(WindowTest, KeysReachTheMachineAsPcKeyCodes) {
    struct Case {
        const char* what;
        void (*push)();
        std::vector<int> codes;
    } cases[] = {
        {"a letter", [] { PushText("a"); }, {'a'}},
        {"capitals, digits, punctuation", [] { PushText("Q7;{"); }, {'Q', '7', ';', '{'}},
        {"a space", [] { PushText(" "); }, {32}},
        {"an accented letter in CP437", [] { PushText("\xC3\xA9"); }, {130}},   // é
        {"a sign CP437 lacks", [] { PushText("\xE2\x82\xAC"); }, {}},            // €
        {"Enter", [] { PushKeyDown(SDLK_RETURN); }, {13}},
        {"keypad Enter", [] { PushKeyDown(SDLK_KP_ENTER); }, {13}},
        {"Backspace", [] { PushKeyDown(SDLK_BACKSPACE); }, {8}},
        {"Esc", [] { PushKeyDown(SDLK_ESCAPE); }, {27}},
        {"Tab", [] { PushKeyDown(SDLK_TAB); }, {9}},
        {"F1", [] { PushKeyDown(SDLK_F1); }, {0, 59}},
        {"F10", [] { PushKeyDown(SDLK_F10); }, {0, 68}},
        {"arrows", [] { PushKeyDown(SDLK_UP); PushKeyDown(SDLK_DOWN); PushKeyDown(SDLK_LEFT); PushKeyDown(SDLK_RIGHT); },
         {0, 72, 0, 80, 0, 75, 0, 77}},
        {"Home End PgUp PgDn Ins Del",
         [] {
             for (SDL_Keycode key : {SDLK_HOME, SDLK_END, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_INSERT, SDLK_DELETE})
                 PushKeyDown(key);
         },
         {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
        {"keypad 8 without Num Lock", [] { PushKeyDown(SDLK_KP_8); }, {0, 72}},
        {"keypad 8 with Num Lock (its text types the digit)", [] { PushKeyDown(SDLK_KP_8, KMOD_NUM); }, {}},
        {"a letter key's key-down (its text types it)", [] { PushKeyDown(SDLK_a); }, {}},
        {"a key-down and its text, once", [] { PushKeyDown(SDLK_x); PushText("x"); }, {'x'}},
        {"Alt+Enter", [] { PushKeyDown(SDLK_RETURN, KMOD_LALT); }, {}},
    };
    Start();
    for (const Case& c : cases) {
        c.push();
        ops_->poll_input(0);
        EXPECT_EQ(TakeKeys(), c.codes) << c.what;
    }
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndThePictureKeepsItsShape) {
    for (ScaleChoice choice : {ScaleChoice::Fit, ScaleChoice::Integer}) {
        const std::string scale = ScaleChoiceName(choice);
        Start("vga", "", choice);
        ConsoleSetTextMode(TextMode80x25Colour);
        WriteKnownText();
        EXPECT_FALSE(WindowIsFullScreen()) << scale;
        PushKeyDown(SDLK_RETURN, KMOD_LALT);
        ops_->poll_input(0);
        EXPECT_TRUE(WindowIsFullScreen()) << scale;
        ops_->present();
        const Shot full = TakeShot();
        EXPECT_EQ(full.place.w * 3, full.place.h * 4) << scale;
        if (choice == ScaleChoice::Integer) {
            EXPECT_EQ(full.place.w % 640, 0);
        } else {
            EXPECT_EQ(std::min(full.w - full.place.w, full.h - full.place.h), 0);   // it fills one way
        }
        PushKeyDown(SDLK_KP_ENTER, KMOD_RALT);
        ops_->poll_input(0);
        EXPECT_FALSE(WindowIsFullScreen()) << scale;
        EXPECT_FALSE(MachineKeyWaiting()) << scale;
        ops_->finish(0);
    }
}

TEST_F(WindowTest, KeysTypedWhileTheProgramWorksOrWaitsAreKeptInOrder) {
    Start();
    PushText("a");
    ops_->present();   // the program is busy writing: the key is kept for later
    PushText("b");
    const auto start = Clock::now();
    ops_->delay(200);   // a delay keeps the window responsive and takes its full time
    EXPECT_GE(MillisecondsSince(start), 200);
    EXPECT_EQ(TakeKeys(), (std::vector<int>{'a', 'b'}));
}

TEST_F(WindowTest, TheRecordHoldsEveryKeyAsAKeyScriptThatReplaysThem) {
    char path[] = "/tmp/korvane_window_record_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    Start("vga", path);
    PushText("n{");
    PushKeyDown(SDLK_F1);
    PushKeyDown(SDLK_RETURN);
    PushText("\xC3\xA9 ");
    PushKeyDown(SDLK_BACKSPACE);
    PushKeyDown(SDLK_DELETE);
    ops_->poll_input(0);
    const std::vector<int> typed = TakeKeys();
    // Flushed key by key: the file is complete while the program still runs.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "n{{{F1}\n\xC3\xA9 {Backspace}{Del}");
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(text.str(), &items, &error)) << error;
    std::vector<int> replayed;
    for (const ScriptItem& item : items) {
        if (item.kind == ScriptItem::ExtendedKey) replayed.push_back(0);
        replayed.push_back(item.code);
    }
    EXPECT_EQ(replayed, typed);
    ops_->finish(0);
    std::remove(path);
}

TEST_F(WindowTest, ARecordThatCannotBeWrittenStopsTheStartWithTheReason) {
    Options options;
    options.display = DisplayChoice::Window;
    options.record = "/nonexistent-folder/keys.txt";
    std::string why;
    EXPECT_EQ(StartWindowFrontend(&options, &why), nullptr);
    EXPECT_NE(why.find("/nonexistent-folder/keys.txt"), std::string::npos) << why;
    EXPECT_FALSE(WindowIsOpen());
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    struct Case {
        const char* when;
        void (*act)(const FrontendOps*);
    } cases[] = {
        {"while it waits for a key", [](const FrontendOps* ops) { ops->poll_input(10); }},
        {"while it works", [](const FrontendOps* ops) { ops->present(); }},
        {"during a long delay", [](const FrontendOps* ops) { ops->delay(3000); }},
    };
    for (const Case& c : cases) {
        Start();
        PushQuit();
        const auto start = Clock::now();
        int code = -1;
        try {
            c.act(ops_);
        } catch (const ProgramExit& exit) {
            code = exit.code;
        }
        EXPECT_EQ(code, 0) << c.when;
        EXPECT_LT(MillisecondsSince(start), 1000) << c.when;
        EXPECT_FALSE(WindowIsOpen()) << c.when;
    }
}

TEST_F(WindowTest, ClosingTheWindowDuringTheTitleScreenEndsTheWholeProgram) {
    Start();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    const auto start = Clock::now();
    int code = -1;
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_LT(MillisecondsSince(start), 1000);   // the title screen's 4 s of waiting were cut short
    EXPECT_FALSE(WindowIsOpen());
}

// Closing the window with a changed circuit keeps it in a recovery file
// that holds what Save writes, and says where on standard error.
TEST_F(WindowTest, ClosingTheWindowKeepsAChangedCircuitInARecoveryFile) {
    TempDir dir;
    const char* old_state = std::getenv("XDG_STATE_HOME");
    const std::string saved_state = old_state ? old_state : "";
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
    Start();
    for (char key : std::string("n2\r2\r2\r" "5\r2\r0\r1\r0\r2\r" "1\r2\r0\r1\r0\r2\r" "1\r2\r"))
        MachinePushKey(static_cast<uint8_t>(key));
    // The window is closed once the title's 4 s have passed and the keys
    // have built the half adder.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const SDL_TimerID timer = SDL_AddTimer(
        4800,
        [](Uint32, void*) -> Uint32 {
            PushQuit();
            return 0;
        },
        nullptr);
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    SDL_RemoveTimer(timer);
    if (old_state)
        setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(WindowIsOpen());
    std::string names;
    ASSERT_EQ(RunCommand("ls " + dir.File("state/korvane"), &names), 0);
    ASSERT_EQ(std::count(names.begin(), names.end(), '\n'), 1) << names;
    names.pop_back();
    const std::string path = dir.File("state/korvane/" + names);
    EXPECT_NE(said.find("korvane: the circuit was not saved; it is kept in " + path + "\n"), std::string::npos) << said;
    ASSERT_TRUE(WriteCircuitFile(dir.File("SAVED.KVN").c_str()));
    EXPECT_EQ(ReadFile(path), ReadFile(dir.File("SAVED.KVN")));
    EXPECT_EQ(ReadFile(path).substr(0, 9), "2\r\n2\r\n2\r\n");
}

TEST_F(WindowTest, TheSpeakerPlaysASquareWaveOfTheToneAndStopsSilent) {
    struct Case {
        unsigned hz;
        int rate_hz;
    } cases[] = {{1000, 44100}, {440, 44100}, {1000, 48000}, {37, 22050}};
    for (const Case& c : cases) {
        SquareWave wave{0};
        std::vector<int16_t> samples(static_cast<size_t>(c.rate_hz));   // one second
        // In two buffers, as the audio callback fills them: the wave runs on.
        SquareWaveFill(&wave, c.hz, c.rate_hz, samples.data(), 1000);
        SquareWaveFill(&wave, c.hz, c.rate_hz, samples.data() + 1000, c.rate_hz - 1000);
        int rises = 0;
        for (size_t i = 1; i < samples.size(); ++i) {
            ASSERT_TRUE(samples[i] == SquareWaveAmplitude || samples[i] == -SquareWaveAmplitude);
            if (samples[i - 1] < 0 && samples[i] > 0) ++rises;
        }
        EXPECT_NEAR(rises, static_cast<int>(c.hz), 1) << c.hz << " Hz at " << c.rate_hz;
        SquareWaveFill(&wave, 0, c.rate_hz, samples.data(), 500);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(samples[i], 0) << "silence";
    }
}

TEST_F(WindowTest, TonesOpenTheSoundDeviceAndAMachineWithoutAudioRunsSilent) {
    Start();
    ops_->speaker(1000);
    EXPECT_TRUE(WindowAudioDeviceOpen());
    ops_->delay(50);
    ops_->speaker(0);
    ops_->finish(0);

    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    Start();
    ops_->speaker(1000);   // no error and no message: the tone is silent
    ops_->delay(20);
    ops_->speaker(0);
    EXPECT_FALSE(WindowAudioDeviceOpen());
    EXPECT_TRUE(WindowIsOpen());
}

TEST_F(WindowTest, WithNoDisplayTheStartFailsFastWithAReason) {
    for (const char* driver : {"no-such-video-driver", ""}) {
        if (*driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_RUNTIME_DIR");   // where a Wayland session would keep its socket
        Options options;
        options.display = DisplayChoice::Auto;
        std::string why;
        const auto start = Clock::now();
        EXPECT_EQ(StartWindowFrontend(&options, &why), nullptr) << driver;
        EXPECT_LT(MillisecondsSince(start), 2000) << driver;
        EXPECT_EQ(why.rfind("cannot open a window", 0), 0u) << why;
        EXPECT_FALSE(WindowIsOpen());
    }
}

// SDL2 is opened only when the window needs it: the program does not name
// it among its libraries, so a headless or terminal run never loads it. An
// SDL call that platform/window/sdl_library.cpp does not forward would
// bring it back as a library of the program, and fails here.
TEST(WindowLibrary, TheProgramDoesNotLoadSdlAtStart) {
    std::string needed;
    ASSERT_EQ(RunCommand("readelf -d " KORVANE_BINARY " | grep NEEDED", &needed), 0);
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
}

}  // namespace
