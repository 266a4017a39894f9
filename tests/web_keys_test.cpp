// SPDX-License-Identifier: MIT
// The web page's keys: each browser key name gives the PC codes that the
// key script's name of the same key gives, characters come through CP437,
// and keys the PC has not push nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_script.h"
#include "keys/web_keys.h"
#include "machine/machine.h"

namespace {

// The codes one browser key pushes into a fresh machine.
std::vector<int> BrowserKeyCodes(const char* key, bool* pushed) {
    MachineReset(FindAdapter("vga"), nullptr);
    *pushed = PushBrowserKey(key);
    std::vector<int> codes;
    while (MachineKeyWaiting()) codes.push_back(MachinePopKey());
    return codes;
}

// The codes a key script gives for one key.
std::vector<int> ScriptCodes(const std::string& script) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(script, &items, &error)) << error;
    std::vector<int> codes;
    for (const ScriptItem& item : items) {
        if (item.kind == ScriptItem::ExtendedKey) codes.push_back(0);
        codes.push_back(item.code);
    }
    return codes;
}

TEST(WebKeys, NamedKeysAreThePcKeysOfTheKeyScript) {
    const struct {
        const char* browser;
        const char* script;
    } keys[] = {{"Enter", "{Enter}"},  {"Escape", "{Esc}"},     {"Backspace", "{Backspace}"}, {"Tab", "{Tab}"},
                {"ArrowUp", "{Up}"},   {"ArrowDown", "{Down}"}, {"ArrowLeft", "{Left}"},      {"ArrowRight", "{Right}"},
                {"Home", "{Home}"},    {"End", "{End}"},        {"PageUp", "{PgUp}"},         {"PageDown", "{PgDn}"},
                {"Insert", "{Ins}"},   {"Delete", "{Del}"},     {"F1", "{F1}"},               {"F2", "{F2}"},
                {"F3", "{F3}"},        {"F4", "{F4}"},          {"F5", "{F5}"},               {"F6", "{F6}"},
                {"F7", "{F7}"},        {"F8", "{F8}"},          {"F9", "{F9}"},               {"F10", "{F10}"},
                {" ", "{Space}"}};
    for (const auto& key : keys) {
        bool pushed = false;
        EXPECT_EQ(BrowserKeyCodes(key.browser, &pushed), ScriptCodes(key.script)) << key.browser;
        EXPECT_TRUE(pushed) << key.browser;
    }
}

TEST(WebKeys, CharactersComeThroughCp437AndOtherKeysPushNothing) {
    bool pushed = false;
    EXPECT_EQ(BrowserKeyCodes("a", &pushed), std::vector<int>{'a'});
    EXPECT_EQ(BrowserKeyCodes("{", &pushed), std::vector<int>{'{'});
    EXPECT_EQ(BrowserKeyCodes("\xC3\xA9", &pushed), std::vector<int>{130});   // é, as a French keyboard types it
    for (const char* other : {"F11", "Shift", "\xE2\x82\xAC", "ab", ""}) {    // "€" is not in CP437
        EXPECT_TRUE(BrowserKeyCodes(other, &pushed).empty()) << other;
        EXPECT_FALSE(pushed) << other;
    }
}

}  // namespace
