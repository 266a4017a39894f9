// SPDX-License-Identifier: MIT
// Reading and writing key scripts.
#include "keys/key_script.h"

#include <cerrno>
#include <cstring>

#include "keys/pc_keys.h"
#include "machine/cp437.h"
#include "machine/outside_text.h"

namespace {

// The longest {...} read; a longer one is an error, so that a brace left
// open in a huge line costs no more memory than this.
constexpr size_t LongestBraces = 4096;

int GetByte(KeyScriptReader* reader) {
    if (reader->pushed_back >= 0) {
        const int byte = reader->pushed_back;
        reader->pushed_back = -1;
        return byte;
    }
    if (reader->file) return getc_unlocked(reader->file);   // the script is read by this thread alone
    if (reader->at >= reader->text.size()) return EOF;
    return static_cast<uint8_t>(reader->text[reader->at++]);
}

void UngetByte(KeyScriptReader* reader, int byte) { reader->pushed_back = byte; }

ScriptRead Fail(const KeyScriptReader& reader, const std::string& what, std::string* error) {
    *error = "line " + std::to_string(reader.line) + ", column " + std::to_string(reader.column) + ": " + what;
    return ScriptRead::Error;
}

// The end of the script, or a read error of its file.
ScriptRead EndOrReadError(const KeyScriptReader& reader, std::string* error) {
    if (reader.file && std::ferror(reader.file)) return Fail(reader, std::strerror(errno), error);
    return ScriptRead::End;
}

bool Directive(const std::string& body, ScriptItem* item) {
    for (const char* word : {"screen ", "screenshot "}) {
        const std::string prefix = word;
        if (body.size() > prefix.size() && body.compare(0, prefix.size(), prefix) == 0) {
            item->kind = prefix == "screen " ? ScriptItem::Screen : ScriptItem::Screenshot;
            item->file = body.substr(prefix.size());
            return true;
        }
    }
    const PcKey key = PcKeyNamed(body);
    if (key == PcKey::None) return false;
    const PcKeyInfo& info = PcKeyData(key);
    item->kind = info.extended ? ScriptItem::ExtendedKey : ScriptItem::Key;
    item->code = info.extended ? info.scan_code : info.character;
    return true;
}

// After a "{": "{{", a {NAME} or a {screen FILE}, up to its "}" on the same line.
ScriptRead ReadBraces(KeyScriptReader* reader, ScriptItem* item, std::string* error) {
    int byte = GetByte(reader);
    if (byte == '{') {
        *item = {ScriptItem::Key, '{', {}};
        reader->column += 2;
        return ScriptRead::Item;
    }
    std::string body;
    while (byte != '}') {
        if (byte == EOF || byte == '\n') return Fail(*reader, "a { with no } on its line", error);
        if (body.size() >= LongestBraces)
            return Fail(*reader, "a {...} longer than " + std::to_string(LongestBraces) + " characters", error);
        body.push_back(static_cast<char>(byte));
        byte = GetByte(reader);
    }
    *item = {ScriptItem::Key, 0, {}};
    if (!Directive(body, item)) return Fail(*reader, "unknown key {" + QuoteOutsideText(body) + "}", error);
    reader->column += static_cast<int>(body.size()) + 2;
    return ScriptRead::Item;
}

// How many bytes continue a UTF-8 character that begins with lead.
int ContinuationBytes(int lead) {
    if (lead < 0x80) return 0;
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;
}

// One character, beginning with lead: the key of its CP437 code. Control
// characters (a tab, say) are the keys of their codes.
ScriptRead ReadCharacter(KeyScriptReader* reader, int lead, ScriptItem* item, std::string* error) {
    char bytes[5] = {static_cast<char>(lead), 0, 0, 0, 0};
    const int more = ContinuationBytes(lead);
    for (int i = 1; i <= more; ++i) {
        const int byte = GetByte(reader);
        if (byte == EOF || (byte & 0xC0) != 0x80) {
            if (byte != EOF) UngetByte(reader, byte);
            break;
        }
        bytes[i] = static_cast<char>(byte);
    }
    size_t at = 0;
    const char32_t code_point = NextUtf8CodePoint(bytes, &at);
    if (code_point == 0xFFFD && std::strcmp(bytes, "\xEF\xBF\xBD") != 0) return Fail(*reader, "invalid UTF-8", error);
    const uint8_t code = code_point < 32 || code_point == 127 ? static_cast<uint8_t>(code_point)
                                                              : UnicodeToCp437(code_point);
    if (code == 0 && code_point != 0) return Fail(*reader, "a character the PC keyboard cannot type", error);
    *item = {ScriptItem::Key, code, {}};
    ++reader->column;
    return ScriptRead::Item;
}

}  // namespace

KeyScriptReader KeyScriptFromFile(FILE* file) {
    KeyScriptReader reader;
    reader.file = file;
    return reader;
}

KeyScriptReader KeyScriptFromText(std::string_view text) {
    KeyScriptReader reader;
    reader.text = text;
    return reader;
}

ScriptRead ReadScriptItem(KeyScriptReader* reader, ScriptItem* item, std::string* error) {
    for (;;) {
        const int byte = GetByte(reader);
        if (byte == EOF) return EndOrReadError(*reader, error);
        if (byte == '\r') continue;
        if (byte == '\n') {
            *item = {ScriptItem::Key, 13, {}};
            ++reader->line;
            reader->column = 1;
            return ScriptRead::Item;
        }
        if (byte == '{') return ReadBraces(reader, item, error);
        return ReadCharacter(reader, byte, item, error);
    }
}

bool ParseKeyScript(const std::string& text, std::vector<ScriptItem>* items, std::string* error) {
    KeyScriptReader reader = KeyScriptFromText(text);
    ScriptItem item{ScriptItem::Key, 0, {}};
    for (;;) {
        switch (ReadScriptItem(&reader, &item, error)) {
        case ScriptRead::Item:
            items->push_back(item);
            break;
        case ScriptRead::End:
            return true;
        case ScriptRead::Error:
            return false;
        }
    }
}

std::string KeyScriptFormOf(uint8_t code, bool extended) {
    const PcKey key = extended ? PcKeyOfScanCode(code) : PcKeyOfCharacter(code);
    // A space is written as itself, Enter as a line feed.
    if (key != PcKey::None && key != PcKey::Space)
        return key == PcKey::Enter ? std::string("\n") : std::string("{").append(PcKeyData(key).script_name).append("}");
    if (extended) return "";   // a scan code the script has no name for
    if (code == '{') return "{{";
    std::string out;
    AppendCp437AsUtf8(&out, code);
    return out;
}
