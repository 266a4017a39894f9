// SPDX-License-Identifier: MIT
// The text mirror: pieces of the console's transcript, cut where a line
// ends or the cursor jumps (a window's frame, the menu bar, a box title),
// graphics mode's texts grouped by their pixel row, and the changed rows
// of the text screen after a key, each handed to the page's
// korvaneMirror(kind, text) (page/korvane-mirror.js says what it does with
// each kind).
#include "web/web_mirror.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/machine.h"
#include "seeing/screen_text.h"

// Hands one text of the given kind to the page.
EM_JS(void, PageMirror, (int kind, const char* utf8), { Module.korvaneMirror(kind, UTF8ToString(utf8)); });

namespace {

// The kinds of text the page is given; the same numbers stand in
// page/korvane-mirror.js.
enum MirrorKind {
    LineKind = 1,      // a finished piece of the transcript
    PromptKind = 2,    // the unfinished piece when the program waits
    DrawnKind = 3,     // one pixel row of graphics mode's texts
    RowKind = 4,       // a text screen row that changed after a key: its number, the changed
                       // cells as they read now and as they read before, tab-separated
    ModeKind = 5,      // "text" or "graphics"
    WaitKind = 6,      // the program waits for a key (text empty)
    KeyRowKind = 7,    // the cursor's row, when a key changed nothing else
    TypedKind = 8,     // the line being typed, as graphics mode echoes it
};

struct DrawnText {
    int y_px, x_px;
    std::string utf8;
};

struct MirrorState {
    std::string piece;            // the transcript's piece not yet finished, UTF-8
    size_t piece_told = 0;        // bytes of piece already told as a prompt
    int next_col = -1, next_row = -1;   // where the console's next code lands if it writes on
    std::vector<DrawnText> drawn;
    std::string typed;            // the typed line's echo in graphics mode, since the last wait
    std::vector<uint8_t> screen;  // the text screen at the last wait
    int screen_rows = 0;
    int waited_key_head = 0;      // the key buffer's head at the last wait
    bool wrote_since_wait = false;
};
MirrorState Mirror;

// Hands the unfinished piece to the page as a finished line: what of it
// was not told yet as a prompt.
void EndPiece() {
    if (Mirror.piece.size() > Mirror.piece_told) PageMirror(LineKind, Mirror.piece.c_str() + Mirror.piece_told);
    Mirror.piece.clear();
    Mirror.piece_told = 0;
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

// Tells the page each text screen row that differs from the last wait's:
// the span of cells that changed, as it reads now and as it read then.
// True when one did.
bool TellChangedRows(const std::vector<uint8_t>& now) {
    if (static_cast<int>(Machine.text_rows) != Mirror.screen_rows || now.size() != Mirror.screen.size()) return false;
    bool any = false;
    const size_t row_bytes = TextColumns * 2;
    for (int row = 0; row < Machine.text_rows; ++row) {
        const uint8_t* is = now.data() + row * row_bytes;
        const uint8_t* was = Mirror.screen.data() + row * row_bytes;
        int first = 0, end = TextColumns;
        while (first < end && std::memcmp(is + first * 2, was + first * 2, 2) == 0) ++first;
        while (end > first && std::memcmp(is + (end - 1) * 2, was + (end - 1) * 2, 2) == 0) --end;
        if (first == end) continue;
        PageMirror(RowKind, (std::to_string(row) + '\t' + CellsText(is, first, end) + '\t' + CellsText(was, first, end)).c_str());
        any = true;
    }
    return any;
}

// Hands the page graphics mode's texts since the last wait, one line per
// pixel row, left to right.
void TellDrawnTexts() {
    std::stable_sort(Mirror.drawn.begin(), Mirror.drawn.end(), [](const DrawnText& a, const DrawnText& b) {
        return a.y_px != b.y_px ? a.y_px < b.y_px : a.x_px < b.x_px;
    });
    std::string line;
    for (size_t i = 0; i < Mirror.drawn.size(); ++i) {
        if (!line.empty()) line += ' ';
        line += Mirror.drawn[i].utf8;
        if (i + 1 == Mirror.drawn.size() || Mirror.drawn[i + 1].y_px != Mirror.drawn[i].y_px) {
            PageMirror(DrawnKind, line.c_str());
            line.clear();
        }
    }
    Mirror.drawn.clear();
}

}  // namespace

void MirrorReset() { Mirror = MirrorState{}; }

void MirrorTranscript(const char* cp437, size_t length) {
    if (Machine.cursor_col != Mirror.next_col || Machine.cursor_row != Mirror.next_row) EndPiece();
    Mirror.wrote_since_wait = true;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t code = static_cast<uint8_t>(cp437[i]);
        if (code == 10) EndPiece();
        if (code >= 32 || code == 0) AppendCp437AsUtf8(&Mirror.piece, code);
    }
    // Where the run leaves the cursor if it wrote on one row. After a line
    // end the piece is empty, so a jump found at the next run ends nothing;
    // a run that wraps reads as a jump too, and its line is told in two
    // pieces.
    Mirror.next_col = Machine.cursor_col + static_cast<int>(length);
    Mirror.next_row = Machine.cursor_row;
}

void MirrorDrawnText(int x_px, int y_px, const char* cp437, bool typed) {
    std::string utf8;
    for (const char* c = cp437; *c; ++c) AppendCp437AsUtf8(&utf8, static_cast<uint8_t>(*c));
    if (typed)
        Mirror.typed = utf8;
    else
        Mirror.drawn.push_back({y_px, x_px, utf8});
}

void MirrorEvent(const char* line) {
    const char* const prefix = "mode ";
    if (std::strncmp(line, prefix, std::strlen(prefix)) != 0) return;
    EndPiece();
    Mirror.drawn.clear();
    PageMirror(ModeKind, std::strncmp(line, "mode graphics", 13) == 0 ? "graphics" : "text");
}

void MirrorWaiting() {
    if (Mirror.piece.size() > Mirror.piece_told) {
        PageMirror(PromptKind, Mirror.piece.c_str() + Mirror.piece_told);
        Mirror.piece_told = Mirror.piece.size();
    }
    TellDrawnTexts();
    if (!Mirror.typed.empty()) PageMirror(TypedKind, Mirror.typed.c_str());
    Mirror.typed.clear();
    const bool text = Machine.display == DisplayKind::Text;
    std::vector<uint8_t> now = text ? TextScreenBytes() : std::vector<uint8_t>();
    const bool took_key = Machine.key_head != Mirror.waited_key_head;
    if (text && took_key && !Mirror.wrote_since_wait && !TellChangedRows(now))
        PageMirror(KeyRowKind, TextScreenRow(Machine.cursor_row).c_str());
    Mirror.screen = std::move(now);
    Mirror.screen_rows = text ? Machine.text_rows : 0;
    Mirror.waited_key_head = Machine.key_head;
    Mirror.wrote_since_wait = false;
    PageMirror(WaitKind, "");
}
