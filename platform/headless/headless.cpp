// SPDX-License-Identifier: MIT
// The headless front-end: no person, keys from a script, a virtual clock,
// and the outputs a script or test asks for.
#include "headless/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/cp437.h"
#include "machine/frontend.h"
#include "keys/key_script.h"
#include "machine/machine.h"
#include "options/options.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"
#include "seeing/render.h"
#include "seeing/screen_text.h"

namespace {

void OutputFailed(const std::string& what);

// Where a streamed output goes: a file or standard output (by the outputs'
// writer), or (in-process tests) a string kept in memory. What goes to the
// writer is gathered and written in blocks of FlushBytes, and the rest
// whenever the program waits for a key and when the output is closed, so
// that a session killed while it waits has written all it did.
struct Output {
    static constexpr size_t FlushBytes = 64 * 1024;
    OutputStream* stream = nullptr;
    bool in_memory = false;
    std::string text;
    std::unique_ptr<char[]> pending;   // FlushBytes, made (not cleared) when a file opens
    size_t pending_bytes = 0;

    std::string path;
    const char* what = "";   // "the transcript", "the events"

    // Opens the output at where ("" for none); false with why when it
    // cannot be written.
    bool Open(const std::string& where, const char* name, std::string* why) {
        path = where;
        what = name;
        if (path.empty()) return true;
        std::string reason;
        stream = OpenOutputStream(path, &reason);
        if (stream) pending.reset(new char[FlushBytes]);
        if (!stream) *why = std::string("cannot write ") + what + " to " + QuoteOutsideText(path) + ": " + reason;
        return stream != nullptr;
    }
    void Write(const std::string& s) { Append(s.data(), s.size()); }
    void Put(char c) { Append(&c, 1); }
    void Append(const char* data, size_t size) {
        if (in_memory) text.append(data, size);
        if (!stream) return;
        while (size > 0) {
            if (pending_bytes == FlushBytes) Flush();
            const size_t part = std::min(size, FlushBytes - pending_bytes);
            std::memcpy(pending.get() + pending_bytes, data, part);
            pending_bytes += part;
            data += part;
            size -= part;
        }
    }
    void Flush() {
        if (stream && pending_bytes > 0) WriteOutputStream(stream, std::string_view(pending.get(), pending_bytes));
        pending_bytes = 0;
    }
    // Ends the output; says so on standard error when it could not all be
    // written (a full disk, say).
    void Close() {
        if (!stream) return;
        Flush();
        std::string reason;
        if (!CloseOutputStream(stream, &reason))
            OutputFailed(std::string("cannot write ") + what + " to " + QuoteOutsideText(path) + ": " + reason);
        stream = nullptr;
    }
};

struct HeadlessState {
    FILE* script_file = nullptr;   // the key script's file, or null when its text is held
    std::string script_text;       // the script read from a pipe, held as its text
    KeyScriptReader script;
    bool output_failed = false;    // an output could not be written: a clean end is status 1
    Output transcript;
    Output events;
    std::string screen_path;
    std::string screenshot_path;
    std::string launch_folder;     // the working folder at the start, absolute; "" when unknown
    bool finished = false;
    std::chrono::steady_clock::time_point last_flush{};   // when the outputs were last written out at a key wait
};
HeadlessState State;

// At most this long passes between two key waits that write the outputs
// out: a session killed at any moment has written all but that much of
// what it did, and a script of many keys costs no write per key.
constexpr auto KeyWaitFlushEvery = std::chrono::milliseconds(20);

// Says on standard error that an output could not be written, and marks the
// run so that an end with status 0 becomes 1.
void OutputFailed(const std::string& what) {
    std::fprintf(stderr, "korvane: %s\n", what.c_str());
    State.output_failed = true;
}

// Where an output named relative to the folder Korvane started in lies,
// also once a circuit named on the command line has made its own folder
// the working one.
std::string InLaunchFolder(const std::string& path) {
    if (path.empty() || path == "-" || path[0] == '/' || State.launch_folder.empty()) return path;
    return State.launch_folder + "/" + path;
}

// Writes the text screen to path, or says why it could not.
void WriteScreenFile(const std::string& path) {
    std::string reason;
    if (!WriteOutputFile(InLaunchFolder(path), HeadlessScreenText(), &reason))
        OutputFailed("cannot write the screen to " + QuoteOutsideText(path) + ": " + reason);
}

// Writes a PNG of the display to path, or says why it could not.
void WriteScreenshotFile(const std::string& path) {
    RenderedDisplay image;
    RenderDisplay(&image, true);
    std::string reason;
    if (!WritePng(InLaunchFolder(path).c_str(), image, &reason))
        OutputFailed("cannot write the screenshot to " + QuoteOutsideText(path) + ": " + reason);
}

void WriteFinalOutputs() {
    if (State.finished) return;
    State.finished = true;
    if (!State.screen_path.empty()) WriteScreenFile(State.screen_path);
    if (!State.screenshot_path.empty()) WriteScreenshotFile(State.screenshot_path);
    State.transcript.Close();
    State.events.Close();
}

// Whether the events and the transcript both go to standard output.
bool EventsShareTheTranscript() {
    return OutputStreamIsStandardOutput(State.events.stream) && OutputStreamIsStandardOutput(State.transcript.stream);
}

// An event line. Where the events and the transcript share standard output
// (both "-"), the transcript's buffered text goes first, so the two stay
// in the order they happened.
void Event(const char* line) {
    if (!State.events.stream && !State.events.in_memory) return;
    const bool shared = EventsShareTheTranscript();
    if (shared) State.transcript.Flush();
    State.events.Append(line, std::strlen(line));
    State.events.Put('\n');
    if (shared) State.events.Flush();
}

// Event lines in one piece, as Event takes them one at a time.
void EventLines(const char* lines, size_t length) {
    const bool shared = EventsShareTheTranscript();
    if (shared) State.transcript.Flush();
    State.events.Append(lines, length);
    if (shared) State.events.Flush();
}

// The events and the transcript share no output, and nothing else shows
// the order of the two.
bool EventsApart() { return !EventsShareTheTranscript(); }

void Present() {}

// Runs one item of the script; true when it gave the machine a key.
bool RunScriptItem(const ScriptItem& item) {
    switch (item.kind) {
    case ScriptItem::Screen:
        WriteScreenFile(item.file);
        return false;
    case ScriptItem::Screenshot:
        WriteScreenshotFile(item.file);
        return false;
    case ScriptItem::Key:
        MachinePushKey(item.code);
        return true;
    case ScriptItem::ExtendedKey:
        MachinePushExtendedKey(item.code);
        return true;
    }
    return false;
}

// Ends the run when the script has no more keys (124), or when its file
// went bad since it was checked (2).
[[noreturn]] void ScriptEnded(ScriptRead read, const std::string& error) {
    const int code = read == ScriptRead::Error ? 2 : 124;
    Event(code == 2 ? "exit 2" : "exit 124");
    WriteFinalOutputs();
    if (code == 2) std::fprintf(stderr, "korvane: key script, %s\n", error.c_str());
    else std::fprintf(stderr, "korvane: key script ended\n");
    throw ProgramExit{code};
}

// The program asks for a key: run the outputs the script asks for here,
// then hand over its next key; with none left the run ends with 124.
void PollInput(int) {
    if (MachineKeyWaiting()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - State.last_flush >= KeyWaitFlushEvery) {
        State.transcript.Flush();
        State.events.Flush();
        State.last_flush = now;
    }
    ScriptItem item{ScriptItem::Key, 0, {}};
    std::string error;
    for (;;) {
        const ScriptRead read = ReadScriptItem(&State.script, &item, &error);
        if (read != ScriptRead::Item) ScriptEnded(read, error);
        if (RunScriptItem(item)) return;
    }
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

// The place of the first byte that NonPrintableBytes flags in a word
// loaded from memory (mask not 0), counted in memory order.
int FirstFlaggedByte(uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(mask) / 8;
    return std::countl_zero(mask) / 8;
}

// Whether a code reads the same in UTF-8: printable ASCII and line feed.
bool IsPlainCode(uint8_t code) { return (code >= 32 && code < 127) || code == 10; }

#if defined(__SSE2__)
// 0xFF in each of the sixteen bytes at `at` that reads the same in UTF-8.
__m128i PlainLanes(const uint8_t* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // 32..126 moved by 96 are the signed bytes -128..-34, and no other code is.
    const __m128i printable = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(96)), _mm_set1_epi8(-33));
    return _mm_or_si128(printable, _mm_cmpeq_epi8(v, _mm_set1_epi8(10)));
}
#endif

// How many codes from the start of `codes` read the same in UTF-8: where
// the processor has SSE2 sixty-four looked at at once, then sixteen; then
// eight at once.
size_t PlainRun(const uint8_t* codes, size_t length) {
    size_t n = 0;
#if defined(__SSE2__)
    for (; n + 64 <= length; n += 64) {
        const __m128i all = _mm_and_si128(_mm_and_si128(PlainLanes(codes + n), PlainLanes(codes + n + 16)),
                                          _mm_and_si128(PlainLanes(codes + n + 32), PlainLanes(codes + n + 48)));
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
    }
    for (; n + 16 <= length; n += 16) {
        const unsigned plain = static_cast<unsigned>(_mm_movemask_epi8(PlainLanes(codes + n)));
        if (plain != 0xFFFF) return n + static_cast<size_t>(std::countr_zero(~plain));
    }
#endif
    while (n < length) {
        if (n + 8 <= length) {
            uint64_t bytes;
            std::memcpy(&bytes, codes + n, sizeof bytes);
            const uint64_t flagged = NonPrintableBytes(bytes);
            if (flagged == 0) {
                n += 8;
                continue;
            }
            n += static_cast<size_t>(FirstFlaggedByte(flagged));
        }
        if (!IsPlainCode(codes[n])) return n;
        ++n;
    }
    return n;
}

// A run of text: the stretches that read the same in UTF-8 go on whole,
// each other code on its own.
void TranscriptText(const char* cp437, size_t length) {
    const auto* codes = reinterpret_cast<const uint8_t*>(cp437);
    size_t start = 0, n = 0;
    while ((n += PlainRun(codes + n, length - n)) < length) {
        State.transcript.Append(cp437 + start, n - start);
        Transcript(codes[n]);
        start = ++n;
    }
    State.transcript.Append(cp437 + start, length - start);
}

// Writes the outputs; an output that could not be written turns a clean
// end (0) into 1, by ending with that status instead.
void Finish(int exit_code) {
    WriteFinalOutputs();
    if (exit_code == 0 && State.output_failed) throw ProgramExit{1};
}

const FrontendOps HeadlessOps = {"headless", Present,        PollInput, Speaker, Delay, Event,
                                 Transcript, Finish, TranscriptText, EventLines, EventsApart};

// The name of the script in messages.
std::string ScriptName(const std::string& path) { return path.empty() || path == "-" ? "standard input" : path; }

// Opens the script for reading: its file, or standard input for "" and
// "-". A folder, or a file that cannot be opened, gives false and why.
bool OpenScript(const std::string& path, std::string* why) {
    const bool from_stdin = path.empty() || path == "-";
    FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    struct stat status{};
    int error = file ? 0 : errno;
    if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) error = EISDIR;
    if (error != 0) {
        if (file && !from_stdin) std::fclose(file);
        *why = "cannot read key script " + QuoteOutsideText(ScriptName(path)) + ": " + std::strerror(error);
        return false;
    }
    State.script_file = file;
    return true;
}

// Readies the opened script to be read from its start, twice: a file that
// can seek is read where it lies; a pipe is read once and held as its text.
bool ReadyScript(const std::string& path, std::string* why) {
    FILE* file = State.script_file;
    const off_t start = ftello(file);
    if (start >= 0 && fseeko(file, start, SEEK_SET) == 0) {
        State.script = KeyScriptFromFile(file);
        return true;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) State.script_text.append(buffer, got);
    if (std::ferror(file)) {
        *why = "cannot read key script " + QuoteOutsideText(ScriptName(path)) + ": " + std::strerror(errno);
        return false;
    }
    State.script_file = nullptr;
    State.script = KeyScriptFromText(State.script_text);
    return true;
}

// Reads the whole script once, so that an error stops the run before the
// program starts, then goes back to its start. name is the script's name
// for a file that cannot be read.
bool CheckScript(const std::string& name, std::string* why) {
    KeyScriptReader reader = State.script;
    const off_t start = State.script_file ? ftello(State.script_file) : 0;
    ScriptItem item{ScriptItem::Key, 0, {}};
    std::string error;
    ScriptRead read = ScriptRead::Item;
    while ((read = ReadScriptItem(&reader, &item, &error)) == ScriptRead::Item) {
    }
    if (read == ScriptRead::Error && State.script_file && std::ferror(State.script_file)) {
        *why = "cannot read key script " + QuoteOutsideText(name) + error.substr(error.find(':'));
        return false;
    }
    if (read == ScriptRead::Error) {
        *why = "key script, " + error;
        return false;
    }
    if (State.script_file && fseeko(State.script_file, start, SEEK_SET) != 0) {
        *why = "cannot read key script " + QuoteOutsideText(name) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Makes the state fresh, closing a script file and streams left from an earlier run.
void ResetState() {
    if (State.script_file && State.script_file != stdin) std::fclose(State.script_file);
    std::string ignored;   // a run that never finished: its streams end without a word
    CloseOutputStream(State.transcript.stream, &ignored);
    CloseOutputStream(State.events.stream, &ignored);
    State = HeadlessState{};
}

}  // namespace

const FrontendOps* StartHeadlessFrontend(Options* options, std::string* why) {
    ResetState();
    if (!OpenScript(options->keys, why) || !ReadyScript(options->keys, why) ||
        !CheckScript(ScriptName(options->keys), why))
        return nullptr;
    if (!State.transcript.Open(options->transcript, "the transcript", why) ||
        !State.events.Open(options->events, "the events", why))
        return nullptr;
    State.screen_path = options->screen;
    State.screenshot_path = options->screenshot;
    if (char* folder = getcwd(nullptr, 0)) {
        State.launch_folder = folder;
        std::free(folder);
    }
    return &HeadlessOps;
}

const FrontendOps* StartHeadlessInMemory(const std::string& script, std::string* why) {
    ResetState();
    State.script_text = script;
    State.script = KeyScriptFromText(State.script_text);
    if (!CheckScript("", why)) return nullptr;
    State.transcript.in_memory = true;
    State.events.in_memory = true;
    return &HeadlessOps;
}

const std::string& HeadlessTranscript() { return State.transcript.text; }
const std::string& HeadlessEvents() { return State.events.text; }

std::string HeadlessScreenText() { return TextScreenLines(); }
