// SPDX-License-Identifier: MIT
// The key script: characters, line ends, named keys, outputs and errors.
#include <gtest/gtest.h>

#include "keys/key_script.h"

namespace {

// Parses a script that is expected to be valid. EXPECT_TRUE is used because the ASSERT macros need
// a function returning void; a refused script therefore still returns its items, and callers check
// the count before they index them.
std::vector<ScriptItem> Parse(const std::string& text) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(text, &items, &error)) << error;
    return items;
}

TEST(KeyScript, CharactersLineEndsAndNamedKeys) {
    // The "\r\n" gives a single key 13, not two. Of the three braces, the first two make one
    // literal "{" and the third opens "{Esc}". The two bytes C3 A9 are one character, so eight
    // items come out.
    const auto items = Parse("a\r\n{{{Esc}{F10}{Del}{Space}\xC3\xA9");
    const struct {
        ScriptItem::Kind kind;
        int code;
    } expected[] = {{ScriptItem::Key, 'a'},  {ScriptItem::Key, 13},         {ScriptItem::Key, '{'},
                    {ScriptItem::Key, 27},   {ScriptItem::ExtendedKey, 68}, {ScriptItem::ExtendedKey, 83},
                    {ScriptItem::Key, ' '},  {ScriptItem::Key, 130}};   // é is CP437 130
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(items[i].code, expected[i].code) << i;
    }
}

TEST(KeyScript, ScreenAndScreenshotDirectivesKeepTheirFileNames) {
    // The file name runs to the closing brace, so the blank inside "out/a b.txt" belongs to it.
    const auto items = Parse("{screen out/a b.txt}{screenshot x.png}");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, ScriptItem::Screen);
    EXPECT_EQ(items[0].file, "out/a b.txt");
    EXPECT_EQ(items[1].kind, ScriptItem::Screenshot);
    EXPECT_EQ(items[1].file, "x.png");
}

TEST(KeyScript, ErrorsNameLineAndColumn) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"abc{Nope}", "line 1, column 4"},
        {"x\nyz{F11}", "line 2, column 3"},
        {"ab\n{Esc}{unclosed\n}", "line 2, column 6"},
        {"{screen}", "line 1, column 1"},
        {"a\xE2\x82\xAC", "line 1, column 2"},   // the euro sign has no PC key
        {"ab\nc\xC0\x80", "line 2, column 2: invalid UTF-8"},   // an overlong NUL, no key 0
        {"\xE0\x80\xAF", "line 1, column 1: invalid UTF-8"},    // an overlong "/"
        {"x\xFFy", "line 1, column 2: invalid UTF-8"},
        {"{F1}\xC3", "line 1, column 5: invalid UTF-8"},         // cut short at the end
    };
    for (const auto& c : cases) {
        std::vector<ScriptItem> items;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.text, &items, &error)) << c.text;
        // Only the start of the message is compared, so rows that give just a place leave the
        // wording after it free.
        EXPECT_EQ(error.substr(0, std::string(c.where).size()), c.where) << c.text << ": " << error;
    }
}

TEST(KeyScript, ABraceLeftOpenInAHugeLineIsRefusedWithoutHoldingTheLine) {
    std::vector<ScriptItem> items;
    std::string error;
    // The brace does close, after 100000 characters, so it is the length limit that refuses it.
    // Column 3 is the opening brace, after "ab".
    EXPECT_FALSE(ParseKeyScript("ab{" + std::string(100000, 'x') + "}", &items, &error));
    EXPECT_EQ(error, "line 1, column 3: a {...} longer than 4096 characters");
}

TEST(KeyScript, RecordedFormsParseBackToTheSameKeys) {
    const struct {
        uint8_t code;
        bool extended;
    } keys[] = {{'q', false}, {13, false}, {27, false}, {'{', false}, {' ', false}, {8, false}, {72, true},
                {59, true},   {130, false}};
    std::string script;
    // All forms are joined into one script, so each must also parse correctly beside its
    // neighbours; two that ran together would change the count.
    for (const auto& key : keys) script += KeyScriptFormOf(key.code, key.extended);
    const auto items = Parse(script);
    ASSERT_EQ(items.size(), std::size(keys));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].code, keys[i].code) << i;
        // The code alone does not identify a key: 72 is Up when extended but "H" when plain.
        EXPECT_EQ(items[i].kind == ScriptItem::ExtendedKey, keys[i].extended) << i;
    }
}

}  // namespace
