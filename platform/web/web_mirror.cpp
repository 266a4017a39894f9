// SPDX-License-Identifier: MIT
// The text mirror: pieces of the console's transcript, cut where a line
// ends or the cursor jumps (a window's frame, the menu bar, a box title),
// graphics mode's texts kept row by row, and the changed rows of the text
// screen after a key. At each wait they go to the page's
// korvaneMirrorBlock(text) as one block of records, each a kind letter,
// its text and a line feed (page/korvane-mirror.js reads them):
//   L line      a finished piece of the transcript
//   S summary   a long run of lines: "COUNT<tab>TITLE<tab>ROWS" (TITLE the
//               run's "*** ... ***" heading or empty, ROWS the lines after
//               it); its last lines follow as L records
//   P prompt    the unfinished piece, first told when the program waits
//   E echo      what was added to a piece told before: typed characters
//   X erased    characters the typed line of graphics mode lost
//   D drawn     a row of graphics mode's text that changed: "Y<tab>TEXT"
//   R row       a text screen row that changed after a key that wrote
//               nothing: "ROW<tab>NOW<tab>WAS", the changed cells
//   M mode      "text" or "graphics"
//   K key       the program took a key and nothing of the above came
#include "web/web_mirror.h"

#include <emscripten.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/machine.h"
#include "seeing/screen_text.h"

// Hands one block of records to the page: one call, one decode.
EM_JS(void, PageMirrorBlock, (const char* utf8, size_t length), {
    Module.korvaneMirrorBlock(UTF8ToString(utf8, length));
});

namespace {

// A run of more lines than this between two waits is told as its count
// and its last TailLines lines; the whole of it is kept for the page to
// read on request (KorvaneWholeOutput).
constexpr size_t LongRunLines = 40;
constexpr size_t TailLines = 20;
// How many of a long run's first lines are looked at for its heading.
constexpr size_t HeadingSearchLines = 3;
// Graphics mode's text is in 8-pixel cells.
constexpr int CellWidth_px = 8;

// One text graphics mode drew, CP437.
struct DrawnPiece {
    int x_px;
    std::string cp437;
};
// The texts of one pixel row, left to right.
struct DrawnRow {
    int y_px;
    std::vector<DrawnPiece> pieces;
    bool touched;   // drawn on since the last wait
};

struct MirrorState {
    std::string piece;            // the transcript's piece not yet finished, UTF-8
    size_t piece_told = 0;        // bytes of piece already told as a prompt
    int next_col = -1, next_row = -1;   // where the console's next code lands if it writes on
    std::string lines;            // the finished lines since the last wait, UTF-8, each ended by a line feed
    bool first_line_echo = false; // the first of them ends a piece told as a prompt (an E record)
    size_t line_count = 0;        // of them, those with words
    std::string block;            // the other records since the last wait
    std::vector<DrawnRow> drawn;  // graphics mode's rows, by pixel row
    std::string typed;            // the typed line's echo in graphics mode, as last told
    std::vector<uint8_t> screen;  // the text screen at the last wait
    int screen_rows = 0;
    int waited_key_head = 0;      // the key buffer's head at the last wait
    bool wrote_since_wait = false;
    std::string whole;            // the last long run of lines, whole, UTF-8 lines
};
MirrorState Mirror;

// Adds a record of the given kind to text.
void AddRecord(std::string* text, char kind, const std::string& body) {
    text->push_back(kind);
    *text += body;
    text->push_back('\n');
}

// True for a text of blanks alone.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// True for a text with a letter or a digit: a line that counts toward a
// long run (a window's frame does not).
bool HasWords(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Keeps the unfinished piece as a finished line: what of it was not told
// yet as a prompt. A blank line is left out. (A piece told as a prompt is
// ended before any line is kept after the wait that told it: a line is
// kept only from an empty piece. So its rest is the first line.)
void EndPiece() {
    if (Mirror.piece.size() > Mirror.piece_told) {
        const std::string rest = Mirror.piece.substr(Mirror.piece_told);
        if (!Blank(rest)) {
            if (Mirror.piece_told) Mirror.first_line_echo = Mirror.lines.empty();
            Mirror.lines += rest;
            Mirror.lines.push_back('\n');
            if (HasWords(rest)) Mirror.line_count += 1;
        }
    }
    Mirror.piece.clear();
    Mirror.piece_told = 0;
}

// Appends CP437 codes [first, end) to the piece, leaving out control
// codes; plain ASCII is copied as it stands.
void AppendToPiece(const uint8_t* first, const uint8_t* end) {
    const uint8_t* run = first;
    for (const uint8_t* at = first; at < end; ++at) {
        if (*at >= 32 && *at < 127) continue;
        Mirror.piece.append(reinterpret_cast<const char*>(run), at - run);
        if (*at >= 32 || *at == 0) AppendCp437AsUtf8(&Mirror.piece, *at);
        run = at + 1;
    }
    Mirror.piece.append(reinterpret_cast<const char*>(run), end - run);
}

// CP437 text as UTF-8.
std::string Utf8Of(const std::string& cp437) {
    std::string utf8;
    for (const char c : cp437) AppendCp437AsUtf8(&utf8, static_cast<uint8_t>(c));
    return utf8;
}

// The text screen as character and attribute bytes of its rows.
std::vector<uint8_t> TextScreenBytes() {
    const uint8_t* memory = MachineTextMemory();
    return std::vector<uint8_t>(memory, memory + static_cast<size_t>(Machine.text_rows) * TextColumns * 2);
}

// The characters of cells [first, end) of one row of screen bytes, UTF-8.
std::string CellsText(const uint8_t* row, int first, int end) {
    std::string utf8;
    for (int col = first; col < end; ++col) AppendCp437AsUtf8(&utf8, row[col * 2]);
    return utf8;
}

// Adds an R record for each text screen row that differs from the last
// wait's: the span of cells that changed, as it reads now and as it read
// then.
void TellChangedRows(const std::vector<uint8_t>& now) {
    if (static_cast<int>(Machine.text_rows) != Mirror.screen_rows || now.size() != Mirror.screen.size()) return;
    const size_t row_bytes = TextColumns * 2;
    for (int row = 0; row < Machine.text_rows; ++row) {
        const uint8_t* is = now.data() + row * row_bytes;
        const uint8_t* was = Mirror.screen.data() + row * row_bytes;
        int first = 0, end = TextColumns;
        while (first < end && std::memcmp(is + first * 2, was + first * 2, 2) == 0) ++first;
        while (end > first && std::memcmp(is + (end - 1) * 2, was + (end - 1) * 2, 2) == 0) --end;
        if (first == end) continue;
        AddRecord(&Mirror.block, 'R', std::to_string(row) + '\t' + CellsText(is, first, end) + '\t' + CellsText(was, first, end));
    }
}

// Puts a drawn text into its row: over the piece whose cells it covers
// (graphics mode writes a changed letter over a prompt), else beside the
// others.
void PutDrawn(DrawnRow* row, int x_px, const std::string& cp437) {
    row->touched = true;
    for (DrawnPiece& piece : row->pieces) {
        const int offset = x_px - piece.x_px;
        if (offset < 0 || offset % CellWidth_px != 0) continue;
        const size_t at = static_cast<size_t>(offset / CellWidth_px);
        if (at > piece.cp437.size()) continue;
        if (at + cp437.size() > piece.cp437.size()) piece.cp437.resize(at + cp437.size(), ' ');
        piece.cp437.replace(at, cp437.size(), cp437);
        return;
    }
    row->pieces.push_back({x_px, cp437});
    std::sort(row->pieces.begin(), row->pieces.end(),
              [](const DrawnPiece& a, const DrawnPiece& b) { return a.x_px < b.x_px; });
}

// Adds a D record for each row of graphics mode's text drawn on since the
// last wait, top to bottom.
void TellDrawnRows() {
    for (DrawnRow& row : Mirror.drawn) {
        if (!row.touched) continue;
        row.touched = false;
        std::string text;
        for (const DrawnPiece& piece : row.pieces) text += (text.empty() ? "" : " ") + Utf8Of(piece.cp437);
        AddRecord(&Mirror.block, 'D', std::to_string(row.y_px) + '\t' + text);
    }
}

// The typed line of graphics mode changed to utf8: an E record of the
// characters added, or an X record of those erased. A line that does not
// go on from the last one told is a new one, told whole.
void TellTyped(const std::string& utf8) {
    const std::string& was = Mirror.typed;
    if (utf8.size() > was.size() && utf8.compare(0, was.size(), was) == 0)
        AddRecord(&Mirror.block, 'E', utf8.substr(was.size()));
    else if (utf8.size() < was.size() && was.compare(0, utf8.size(), utf8) == 0)
        AddRecord(&Mirror.block, 'X', was.substr(utf8.size()));
    else if (utf8 != was)
        AddRecord(&Mirror.block, 'E', utf8);
    Mirror.typed = utf8;
}

// Adds the kept lines from byte from on as records to block: L records,
// the first an E record when it ends a piece told as a prompt.
void AddLineRecords(std::string* block, size_t from) {
    const std::string& lines = Mirror.lines;
    block->reserve(block->size() + lines.size() - from + 64);
    for (size_t at = from; at < lines.size();) {
        const size_t end = lines.find('\n', at) + 1;
        block->push_back(at == 0 && Mirror.first_line_echo ? 'E' : 'L');
        block->append(lines, at, end - at);
        at = end;
    }
}

// The start and end of a long run's heading ("*** Truth Table ***") among
// its first lines; false when none is.
bool FindHeading(size_t* index, size_t* start, size_t* end) {
    const std::string& lines = Mirror.lines;
    size_t at = 0;
    for (size_t i = 0; i < HeadingSearchLines && at < lines.size(); ++i) {
        const size_t line_end = lines.find('\n', at);
        if (lines.compare(at, 3, "***") == 0 && !(i == 0 && Mirror.first_line_echo)) {
            *index = i;
            *start = at;
            *end = line_end;
            return true;
        }
        at = line_end + 1;
    }
    return false;
}

// Adds the finished lines to block as they go to the page, and forgets
// them: all of them, or, for a long run, its summary and its last lines
// (the whole run kept, as it stands, for KorvaneWholeOutput).
void TellLines(std::string* block) {
    std::string& lines = Mirror.lines;
    if (Mirror.line_count <= LongRunLines) {
        AddLineRecords(block, 0);
    } else {
        size_t tail = lines.size() - 1;
        for (size_t n = 0; n < TailLines && tail != std::string::npos && tail > 0; ++n) tail = lines.rfind('\n', tail - 1);
        tail = tail == std::string::npos ? 0 : tail + 1;
        size_t heading = 0, title_start = 0, title_end = 0;
        const bool titled = FindHeading(&heading, &title_start, &title_end);
        const size_t rows = titled ? Mirror.line_count - heading - 1 : Mirror.line_count;
        AddRecord(block, 'S', std::to_string(Mirror.line_count) + '\t' +
                                  (titled ? lines.substr(title_start, title_end - title_start) : std::string()) + '\t' +
                                  std::to_string(rows));
        AddLineRecords(block, tail);
        // The run becomes the whole output; the last one's room serves the next run.
        std::swap(Mirror.whole, lines);
    }
    lines.clear();
    Mirror.line_count = 0;
    Mirror.first_line_echo = false;
}

}  // namespace

// The last long run of lines the page was told of in summary, whole: its
// lines each ended by a line feed (UTF-8). The page reads it on request.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneWholeOutput() { return Mirror.whole.c_str(); }

// A row of the text screen as it reads now (UTF-8), for the page to learn
// the menu bar from when its line was told only in a summary. Valid until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneScreenRow(int row) {
    static std::string text;
    text = row >= 0 && row < Machine.text_rows ? TextScreenRow(row) : std::string();
    return text.c_str();
}

void MirrorReset() { Mirror = MirrorState{}; }

namespace {

// True for an ASCII letter or digit.
bool WordCode(uint8_t code) { return (code >= '0' && code <= '9') || ((code | 0x20) >= 'a' && (code | 0x20) <= 'z'); }

// Of the eight bytes of a word as they lie in memory (WebAssembly is
// little-endian), the high bit of those outside printable ASCII (below 32,
// or 127 and up), the first of them always, those after it maybe more.
uint64_t OddBytes(uint64_t bytes) {
    constexpr uint64_t Ones = 0x0101010101010101ULL, Highs = 0x8080808080808080ULL;
    return (((bytes - 32 * Ones) & ~bytes) | (bytes + Ones) | bytes) & Highs;
}

// The first code in [at, end) outside printable ASCII, or end: eight at
// a time.
const uint8_t* NextOddCode(const uint8_t* at, const uint8_t* end) {
    for (; end - at >= 8; at += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        if (const uint64_t odd = OddBytes(bytes)) return at + std::countr_zero(odd) / 8;
    }
    while (at < end && *at >= 32 && *at < 127) ++at;
    return at;
}

// The length of the run of whole lines at the start of [first, end) that
// are printable ASCII beginning with a letter or a digit (a table's rows),
// their line feeds included; *count their number.
size_t WordLinesRun(const uint8_t* first, const uint8_t* end, size_t* count) {
    const uint8_t* line = first;
    *count = 0;
    while (line < end && WordCode(*line)) {
        const uint8_t* odd = NextOddCode(line, end);
        if (odd == end || *odd != 10) break;
        line = odd + 1;
        *count += 1;
    }
    return static_cast<size_t>(line - first);
}

// Keeps the line [first, end) as it stands, when the piece is empty and
// the line is printable ASCII with a letter or a digit; false, keeping
// nothing, for any other line.
bool KeepPlainLine(const uint8_t* first, const uint8_t* end) {
    if (!Mirror.piece.empty() || NextOddCode(first, end) != end || !std::any_of(first, end, WordCode)) return false;
    Mirror.lines.append(reinterpret_cast<const char*>(first), end - first);
    Mirror.lines.push_back('\n');
    Mirror.line_count += 1;
    return true;
}

}  // namespace

void MirrorTranscript(const char* cp437, size_t length) {
    if (Machine.cursor_col != Mirror.next_col || Machine.cursor_row != Mirror.next_row) EndPiece();
    Mirror.wrote_since_wait = true;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(cp437);
    const uint8_t* const end = at + length;
    while (at < end) {
        // The rows of a table come as whole lines: kept as they stand, a
        // run of them at once.
        size_t count = 0;
        const size_t run = Mirror.piece.empty() ? WordLinesRun(at, end, &count) : 0;
        if (run) {
            Mirror.lines.append(reinterpret_cast<const char*>(at), run);
            Mirror.line_count += count;
            at += run;
            continue;
        }
        const uint8_t* line_end = static_cast<const uint8_t*>(std::memchr(at, 10, end - at));
        if (line_end && KeepPlainLine(at, line_end)) {
            at = line_end + 1;
            continue;
        }
        AppendToPiece(at, line_end ? line_end : end);
        if (!line_end) break;
        EndPiece();
        at = line_end + 1;
    }
    // Where the run leaves the cursor if it wrote on one row. After a line
    // end the piece is empty, so a jump found at the next run ends nothing;
    // a run that wraps reads as a jump too, and its line is told in two
    // pieces.
    Mirror.next_col = Machine.cursor_col + static_cast<int>(length);
    Mirror.next_row = Machine.cursor_row;
}

void MirrorDrawnText(int x_px, int y_px, const char* cp437, bool typed) {
    if (typed) {
        std::string utf8;
        for (const char* c = cp437; *c; ++c) AppendCp437AsUtf8(&utf8, static_cast<uint8_t>(*c));
        TellTyped(utf8);
        return;
    }
    // A text drawn by the program itself ends the typed line (a number
    // was read, the next prompt is drawn).
    Mirror.typed.clear();
    auto row = std::find_if(Mirror.drawn.begin(), Mirror.drawn.end(), [&](const DrawnRow& r) { return r.y_px >= y_px; });
    if (row == Mirror.drawn.end() || row->y_px != y_px) row = Mirror.drawn.insert(row, DrawnRow{y_px, {}, false});
    PutDrawn(&*row, x_px, cp437);
}

void MirrorEvent(const char* line) {
    const char* const prefix = "mode ";
    if (std::strncmp(line, prefix, std::strlen(prefix)) != 0) return;
    EndPiece();
    TellLines(&Mirror.block);
    Mirror.drawn.clear();
    Mirror.typed.clear();
    AddRecord(&Mirror.block, 'M', std::strncmp(line, "mode graphics", 13) == 0 ? "graphics" : "text");
}

void MirrorWaiting() {
    TellLines(&Mirror.block);
    if (Mirror.piece.size() > Mirror.piece_told) {
        const std::string rest = Mirror.piece.substr(Mirror.piece_told);
        AddRecord(&Mirror.block, Mirror.piece_told ? 'E' : 'P', rest);
        Mirror.piece_told = Mirror.piece.size();
    }
    TellDrawnRows();
    const bool text = Machine.display == DisplayKind::Text;
    std::vector<uint8_t> now = text ? TextScreenBytes() : std::vector<uint8_t>();
    const bool took_key = Machine.key_head != Mirror.waited_key_head;
    if (text && took_key && !Mirror.wrote_since_wait) TellChangedRows(now);
    if (took_key && Mirror.block.empty()) AddRecord(&Mirror.block, 'K', "");
    Mirror.screen = std::move(now);
    Mirror.screen_rows = text ? Machine.text_rows : 0;
    Mirror.waited_key_head = Machine.key_head;
    Mirror.wrote_since_wait = false;
    PageMirrorBlock(Mirror.block.data(), Mirror.block.size());
    Mirror.block.clear();
}
