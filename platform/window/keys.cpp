// SDL's keyboard as the PC keyboard: control keys and extended keys from
// key-down events, every printable character from text input, so that any
// keyboard layout types what its keys show.
#include "platform/window/keys.h"

#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "platform/headless/key_script.h"
#include "platform/machine.h"

namespace {

FILE* RecordFile = nullptr;

struct KeyCode {
    SDL_Keycode key;
    uint8_t code;
};

// Keys that type a control code.
const KeyCode ControlKeys[] = {
    {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_BACKSPACE, 8}, {SDLK_ESCAPE, 27}, {SDLK_TAB, 9},
};

// Keys that arrive as 0 and then their PC scan code.
const KeyCode ExtendedKeys[] = {
    {SDLK_F1, 59},     {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},        {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},        {SDLK_F10, 68},
    {SDLK_UP, 72},     {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},     {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82},    {SDLK_DELETE, 83},
};

// The keypad's keys with Num Lock off: the same scan codes as the grey keys.
const KeyCode KeypadKeys[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71},
    {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

// The code of key in table; -1 when the table does not hold it.
template <size_t N>
int CodeIn(const KeyCode (&table)[N], SDL_Keycode key) {
    for (const KeyCode& entry : table)
        if (entry.key == key) return entry.code;
    return -1;
}

void Record(uint8_t code, bool extended) {
    if (!RecordFile) return;
    const std::string form = KeyScriptFormOf(code, extended);
    std::fwrite(form.data(), 1, form.size(), RecordFile);
    std::fflush(RecordFile);
}

void Push(uint8_t code) {
    if (MachinePushKey(code)) Record(code, false);
}

void PushExtended(uint8_t scan_code) {
    if (MachinePushExtendedKey(scan_code)) Record(scan_code, true);
}

}  // namespace

void WindowKeysRecordTo(FILE* file) { RecordFile = file; }

void WindowTakeKeyDown(const SDL_Keysym& key) {
    if (const int code = CodeIn(ControlKeys, key.sym); code >= 0) {
        Push(static_cast<uint8_t>(code));
        return;
    }
    int scan = CodeIn(ExtendedKeys, key.sym);
    if (scan < 0 && !(key.mod & KMOD_NUM)) scan = CodeIn(KeypadKeys, key.sym);
    if (scan >= 0) PushExtended(static_cast<uint8_t>(scan));
}

void WindowTakeTextInput(const char* utf8) {
    for (size_t at = 0; utf8[at];) {
        const uint8_t code = UnicodeToCp437(NextUtf8CodePoint(utf8, &at));
        if (code != 0) Push(code);
    }
}
