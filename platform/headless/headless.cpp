// The headless front-end: no person, keys from a script, a virtual clock,
// and the outputs a script or test asks for.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/frontend.h"
#include "platform/headless/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/render.h"
#include "platform/screen_text.h"

namespace {

// Where the outputs go: a file, standard output, or (in-process tests)
// a string kept in memory. What goes to a file is gathered and written in
// blocks of FlushBytes, and the rest when the output is closed.
struct Output {
    static constexpr size_t FlushBytes = 64 * 1024;
    FILE* file = nullptr;
    bool in_memory = false;
    std::string text;
    std::vector<char> pending = std::vector<char>(FlushBytes);
    size_t pending_bytes = 0;

    std::string path;

    void Open(const std::string& where) {
        path = where;
        if (path.empty()) return;
        file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    }
    void Write(const std::string& s) {
        for (const char c : s) Put(c);
    }
    void Put(char c) { Append(&c, 1); }
    void Append(const char* data, size_t size) {
        if (in_memory) text.append(data, size);
        if (!file) return;
        while (size > 0) {
            if (pending_bytes == FlushBytes) Flush();
            const size_t part = std::min(size, FlushBytes - pending_bytes);
            std::memcpy(pending.data() + pending_bytes, data, part);
            pending_bytes += part;
            data += part;
            size -= part;
        }
    }
    void Flush() {
        if (file && pending_bytes > 0) std::fwrite(pending.data(), 1, pending_bytes, file);
        pending_bytes = 0;
    }
    // Ends the output; says so on standard error when it could not all be
    // written (a full disk, say).
    void Close() {
        if (!file) return;
        Flush();
        const bool failed = std::ferror(file) != 0 || (file == stdout ? std::fflush(file) : std::fclose(file)) != 0;
        if (failed) std::fprintf(stderr, "korvane: cannot write %s\n", path.c_str());
        file = nullptr;
    }
};

struct HeadlessState {
    std::vector<ScriptItem> script;
    size_t next = 0;
    Output transcript;
    Output events;
    std::string screen_path;
    std::string screenshot_path;
    bool finished = false;
};
HeadlessState State;

bool WriteScreenFile(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file << HeadlessScreenText();
    file.close();   // a full disk shows only when the last of it is written out
    return !file.fail();
}

bool WriteScreenshotFile(const std::string& path) {
    RenderedDisplay image;
    RenderDisplay(&image, true);
    return WritePng(path.c_str(), image);
}

void WriteFinalOutputs() {
    if (State.finished) return;
    State.finished = true;
    if (!State.screen_path.empty() && !WriteScreenFile(State.screen_path))
        std::fprintf(stderr, "korvane: cannot write the screen to %s\n", State.screen_path.c_str());
    if (!State.screenshot_path.empty() && !WriteScreenshotFile(State.screenshot_path))
        std::fprintf(stderr, "korvane: cannot write the screenshot to %s\n", State.screenshot_path.c_str());
    State.transcript.Close();
    State.events.Close();
}

void Event(const char* line) { State.events.Write(std::string(line) + "\n"); }

void Present() {}

// The program asks for a key: run the outputs the script asks for here,
// then hand over its next key; with none left the run ends with 124.
void PollInput(int) {
    if (MachineKeyWaiting()) return;
    while (State.next < State.script.size()) {
        const ScriptItem& item = State.script[State.next++];
        switch (item.kind) {
        case ScriptItem::Screen:
            if (!WriteScreenFile(item.file)) std::fprintf(stderr, "korvane: cannot write %s\n", item.file.c_str());
            break;
        case ScriptItem::Screenshot:
            if (!WriteScreenshotFile(item.file)) std::fprintf(stderr, "korvane: cannot write %s\n", item.file.c_str());
            break;
        case ScriptItem::Key:
            MachinePushKey(item.code);
            return;
        case ScriptItem::ExtendedKey:
            MachinePushExtendedKey(item.code);
            return;
        }
    }
    Event("exit 124");
    WriteFinalOutputs();
    std::fprintf(stderr, "korvane: key script ended\n");
    throw ProgramExit{124};
}

void Speaker(unsigned) {}
void Delay(unsigned) {}

void Transcript(unsigned char cp437) {
    if (cp437 == 13) return;
    if (cp437 == 10 || (cp437 >= 32 && cp437 < 127)) {   // the same in UTF-8
        State.transcript.Put(static_cast<char>(cp437));
        return;
    }
    std::string utf8;
    AppendCp437AsUtf8(&utf8, cp437);
    State.transcript.Write(utf8);
}

// A 0x80 in each byte of the eight that is below 32 or above 126, as
// eight lanes of one word.
uint64_t NonPrintableBytes(uint64_t bytes) {
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    const uint64_t above_126 = (bytes | ((bytes & ~high) + ones)) & high;
    const uint64_t below_32 = ~((bytes | high) - 32 * ones) & high;
    return above_126 | below_32;
}

// A run of text: the stretches that read the same in UTF-8 (line feeds
// and printable ASCII) go on whole, the rest a code at a time. Eight codes
// of printable ASCII are passed over at once.
void TranscriptText(const char* cp437, size_t length) {
    size_t start = 0, n = 0;
    while (n < length) {
        uint64_t bytes;
        if (n + 8 <= length) {
            std::memcpy(&bytes, cp437 + n, sizeof bytes);
            if (NonPrintableBytes(bytes) == 0) {
                n += 8;
                continue;
            }
        }
        const auto code = static_cast<uint8_t>(cp437[n]);
        if ((code >= 32 && code < 127) || code == 10) {
            ++n;
            continue;
        }
        State.transcript.Append(cp437 + start, n - start);
        Transcript(code);
        start = ++n;
    }
    State.transcript.Append(cp437 + start, length - start);
}

void Finish(int) { WriteFinalOutputs(); }

const FrontendOps HeadlessOps = {"headless", Present, PollInput, Speaker, Delay, Event, Transcript, Finish, TranscriptText};

bool ReadWholeFile(const std::string& path, std::string* text) {
    if (path.empty() || path == "-") {
        text->assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    *text = buffer.str();
    return true;
}

bool LoadScript(const std::string& text, std::string* why) {
    State = HeadlessState{};
    std::string error;
    if (!ParseKeyScript(text, &State.script, &error)) {
        *why = "key script, " + error;
        return false;
    }
    return true;
}

}  // namespace

const FrontendOps* StartHeadlessFrontend(Options* options, std::string* why) {
    std::string text;
    if (!ReadWholeFile(options->keys, &text)) {
        *why = "cannot read the key script " + options->keys;
        return nullptr;
    }
    if (!LoadScript(text, why)) return nullptr;
    for (auto [output, path] : {std::pair{&State.transcript, &options->transcript}, std::pair{&State.events, &options->events}}) {
        output->Open(*path);
        if (!path->empty() && output->file == nullptr) {
            *why = "cannot write " + *path;
            return nullptr;
        }
    }
    State.screen_path = options->screen;
    State.screenshot_path = options->screenshot;
    return &HeadlessOps;
}

const FrontendOps* StartHeadlessInMemory(const std::string& script, std::string* why) {
    if (!LoadScript(script, why)) return nullptr;
    State.transcript.in_memory = true;
    State.events.in_memory = true;
    return &HeadlessOps;
}

const std::string& HeadlessTranscript() { return State.transcript.text; }
const std::string& HeadlessEvents() { return State.events.text; }

std::string HeadlessScreenText() { return TextScreenLines(); }
