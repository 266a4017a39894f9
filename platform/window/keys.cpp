// SPDX-License-Identifier: MIT
// SDL's keyboard as the PC keyboard: control keys and extended keys from
// key-down events, every printable character from text input, so that any
// keyboard layout types what its keys show.
#include "window/keys.h"

#include <cstdint>

#include "keys/pc_keys.h"
#include "keys/typing.h"
#include "machine/cp437.h"

namespace {

struct SdlKey {
    SDL_Keycode sdl_key;
    PcKey key;
};

// The keys SDL reports by key-down that the PC keyboard names. Space is
// left to text input, which types it.
const SdlKey NamedKeys[] = {
    {SDLK_RETURN, PcKey::Enter}, {SDLK_KP_ENTER, PcKey::Enter}, {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_ESCAPE, PcKey::Esc},   {SDLK_TAB, PcKey::Tab},
    {SDLK_F1, PcKey::F1},        {SDLK_F2, PcKey::F2},          {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},        {SDLK_F5, PcKey::F5},          {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},        {SDLK_F8, PcKey::F8},          {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},      {SDLK_UP, PcKey::Up},          {SDLK_DOWN, PcKey::Down},
    {SDLK_LEFT, PcKey::Left},    {SDLK_RIGHT, PcKey::Right},    {SDLK_HOME, PcKey::Home},
    {SDLK_END, PcKey::End},      {SDLK_PAGEUP, PcKey::PgUp},    {SDLK_PAGEDOWN, PcKey::PgDn},
    {SDLK_INSERT, PcKey::Ins},   {SDLK_DELETE, PcKey::Del},
};

// The keypad's keys with Num Lock off: the grey keys they stand for.
const SdlKey KeypadKeys[] = {
    {SDLK_KP_8, PcKey::Up},   {SDLK_KP_2, PcKey::Down}, {SDLK_KP_4, PcKey::Left}, {SDLK_KP_6, PcKey::Right},
    {SDLK_KP_7, PcKey::Home}, {SDLK_KP_1, PcKey::End},  {SDLK_KP_9, PcKey::PgUp}, {SDLK_KP_3, PcKey::PgDn},
    {SDLK_KP_0, PcKey::Ins},  {SDLK_KP_PERIOD, PcKey::Del},
};

// The PC key of sdl_key in table; None when the table does not hold it.
template <size_t N>
PcKey KeyIn(const SdlKey (&table)[N], SDL_Keycode sdl_key) {
    for (const SdlKey& entry : table)
        if (entry.sdl_key == sdl_key) return entry.key;
    return PcKey::None;
}

}  // namespace

void WindowTakeKeyDown(const SDL_Keysym& key) {
    PcKey pc_key = KeyIn(NamedKeys, key.sym);
    if (pc_key == PcKey::None && !(key.mod & KMOD_NUM)) pc_key = KeyIn(KeypadKeys, key.sym);
    if (pc_key != PcKey::None) TypePcKey(pc_key);
}

void WindowTakeTextInput(const char* utf8) {
    for (size_t at = 0; utf8[at];) {
        const uint8_t code = UnicodeToCp437(NextUtf8CodePoint(utf8, &at));
        if (code != 0) TypeCharacter(code);
    }
}
