// SPDX-License-Identifier: MIT
// The text console over the machine's text video memory.
#include "services/console.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/machine.h"
#include "services/graphics_mode.h"

namespace {

// The console's own state: the window (screen corners, 1-based), the
// cursor relative to the window (1-based), and the attribute of output.
struct ConsoleState {
    int x1, y1, x2, y2;
    int col, row;
    uint8_t attribute;
};

constexpr uint8_t StartAttribute = 0x07;   // light grey on black

// Before any reset the window is the whole 80 x 25 screen, as after
// ConsoleReset, so a routine called first (by a test, say) stays on it.
ConsoleState Con = {1, 1, TextColumns, 25, 1, 1, StartAttribute};
constexpr int KeyPollWait_ms = 10;

int WindowWidth() { return Con.x2 - Con.x1 + 1; }

void SyncHardwareCursor() {
    Machine.cursor_col = Con.x1 - 1 + Con.col - 1;
    Machine.cursor_row = Con.y1 - 1 + Con.row - 1;
}

uint8_t* Cell(int screen_col, int screen_row) {
    return MachineTextMemory() + ((screen_row - 1) * TextColumns + (screen_col - 1)) * 2;
}

// Once the window scrolls, its rows stand in a ring of rows, so that a
// scroll moves no row but turns the ring by one. The ring goes back into
// video memory, in order, when anyone next reads that memory (the machine
// asks for it: MachineHoldTextBack) or the console is about to change the
// window or the mode; until then the console writes into the ring.
constexpr int MaxWindowRows = 50;
struct RowRing {
    bool active;
    int top;   // the ring row that holds window row 1, from 0
    uint8_t rows[MaxWindowRows][TextColumns * 2];
};
RowRing Ring;

int WindowRows() { return Con.y2 - Con.y1 + 1; }

// The cells of screen row `screen_row` in video memory as it stands.
uint8_t* HeldCell(int screen_col, int screen_row) {
    return MachineTextMemoryAsItStands() + ((screen_row - 1) * TextColumns + (screen_col - 1)) * 2;
}

// The ring row that holds window row `row`.
uint8_t* RingRow(int row) {
    int index = Ring.top + row - 1;
    if (index >= WindowRows()) index -= WindowRows();
    return Ring.rows[index];
}

// The cells of row `row` of the window, from its left edge.
uint8_t* WindowRowCells(int row) {
    if (Ring.active) return RingRow(row);
    return Cell(Con.x1, Con.y1 + row - 1);
}

// A text of many lines written on the bottom row of the window replaces
// every row the window shows; until anyone looks, it is kept here unplaced,
// and a later such text replaces it unseen. The cursor is where the text
// leaves it from the start; the cells wait for SettlePendingText.
struct PendingText {
    bool active;
    uint8_t attribute;   // the attribute it was written in
    std::string codes;   // from the start of its shown part, on the bottom row
    bool lines;          // codes holds whole lines ended by LF alone (ConsoleWriteLines), of which the last `rows` are shown
    int rows;
};
PendingText Pending;

void PlaceText(const uint8_t* codes, const uint8_t* end);

// The last `rows` lines of lines ended by LF alone (more than rows of
// them), their line ends as CR LF.
std::string LastLinesWithCarriageReturns(const std::string& lines, int rows) {
    size_t start = lines.size() - 1;
    for (int feeds = 0; feeds < rows; ++feeds) start = lines.rfind('\n', start - 1);
    std::string text;
    text.reserve(2 * (lines.size() - start));
    for (size_t n = start + 1; n < lines.size();) {
        const size_t end = lines.find('\n', n);
        text.append(lines, n, end - n);
        text += "\r\n";
        n = end + 1;
    }
    return text;
}

// Places the pending text into the ring, from the left of the bottom row,
// in its own attribute; the cursor ends where it already stands.
void SettlePendingText() {
    if (!Pending.active) return;
    Pending.active = false;
    const uint8_t attribute = Con.attribute;
    const int col = Con.col, row = Con.row;
    Con.attribute = Pending.attribute;
    Con.col = 1;
    Con.row = WindowRows();
    if (Pending.lines) Pending.codes = LastLinesWithCarriageReturns(Pending.codes, Pending.rows);
    const auto* codes = reinterpret_cast<const uint8_t*>(Pending.codes.data());
    PlaceText(codes, codes + Pending.codes.size());
    Con.attribute = attribute;
    Con.col = col;
    Con.row = row;
}

// Puts the ring's rows back into video memory and ends the ring.
void PutRingBack() {
    SettlePendingText();
    if (!Ring.active) return;
    MachineHoldTextBack(nullptr);
    const size_t row_bytes = static_cast<size_t>(WindowWidth()) * 2;
    for (int row = 1; row <= WindowRows(); ++row) std::memcpy(HeldCell(Con.x1, Con.y1 + row - 1), RingRow(row), row_bytes);
    Ring.active = false;
}

// Starts the ring unless it runs, with the window's rows in it when
// with_window_rows; video memory then waits for PutRingBack.
void OpenRing(bool with_window_rows) {
    if (Ring.active || WindowRows() > MaxWindowRows) return;
    const size_t row_bytes = static_cast<size_t>(WindowWidth()) * 2;
    for (int row = 1; with_window_rows && row <= WindowRows(); ++row)
        std::memcpy(Ring.rows[row - 1], Cell(Con.x1, Con.y1 + row - 1), row_bytes);
    Ring.top = 0;
    Ring.active = true;
    MachineHoldTextBack(PutRingBack);
}

void FillRow(int screen_row, uint8_t attribute) {
    SettlePendingText();
    for (int x = Con.x1; x <= Con.x2; ++x) {
        uint8_t* cell = Cell(x, screen_row);
        cell[0] = ' ';
        cell[1] = attribute;
    }
}

// Copies cells made as code | attribute << 8 into video memory, code first.
void StoreCells(uint8_t* to, const uint16_t* cells, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, cells, static_cast<size_t>(count) * 2);
        return;
    }
    for (int n = 0; n < count; ++n) {
        to[2 * n] = static_cast<uint8_t>(cells[n]);
        to[2 * n + 1] = static_cast<uint8_t>(cells[n] >> 8);
    }
}

// Blanks count cells in the attribute, from a row of blanks kept for the
// attribute last asked for.
void BlankCells(uint8_t* to, int count, uint8_t attribute) {
    static uint16_t blanks[TextColumns];
    static int blanks_attribute = -1;
    if (blanks_attribute != attribute) {
        for (uint16_t& cell : blanks) cell = static_cast<uint16_t>(' ' | attribute << 8);
        blanks_attribute = attribute;
    }
    StoreCells(to, blanks, count);
}

// Moves the window's rows up by one and blanks its bottom row, by turning
// the ring (started here when it does not run).
void ScrollWindowUp() {
    SettlePendingText();
    OpenRing(true);
    if (Ring.active) {
        Ring.top = Ring.top + 1 == WindowRows() ? 0 : Ring.top + 1;
        BlankCells(RingRow(WindowRows()), WindowWidth(), Con.attribute);
        return;
    }
    const size_t row_bytes = static_cast<size_t>(WindowWidth()) * 2;
    for (int y = Con.y1; y < Con.y2; ++y) std::memcpy(Cell(Con.x1, y), Cell(Con.x1, y + 1), row_bytes);
    FillRow(Con.y2, Con.attribute);
}

void LineFeed() {
    if (Con.row < WindowRows())
        ++Con.row;
    else
        ScrollWindowUp();
}

// Acts on a control code or shows any other code at the cursor; tells
// neither the hardware cursor nor the display.
void PlaceCode(uint8_t code) {
    SettlePendingText();
    switch (code) {
    case 13:
        Con.col = 1;
        break;
    case 10:
        LineFeed();
        break;
    case 8:
        if (Con.col > 1) --Con.col;
        break;
    case 7:
        break;
    default: {
        uint8_t* cell = WindowRowCells(Con.row) + (Con.col - 1) * 2;
        cell[0] = code;
        cell[1] = Con.attribute;
        if (++Con.col > WindowWidth()) {
            Con.col = 1;
            LineFeed();
        }
    }
    }
}

// Puts one code on the screen at the cursor, with the few control codes
// the console acts on; writes nothing to the transcript.
void PutCode(uint8_t code) {
    PlaceCode(code);
    SyncHardwareCursor();
    MachineTouchDisplay();
}

void WriteCode(uint8_t code) {
    MachineTranscript(code);
    PutCode(code);
}

// The codes PutCode acts on rather than shows.
bool IsControlCode(uint8_t code) { return code < 14 && (code == 13 || code == 10 || code == 8 || code == 7); }

// Writes count cells of the codes in one attribute into video memory (or
// the ring), code first: sixteen at a time where the processor has SSE2.
void PutCodeCells(uint8_t* to, const uint8_t* codes, int count, uint8_t attribute) {
    int n = 0;
#if defined(__SSE2__)
    const __m128i attributes = _mm_set1_epi8(static_cast<char>(attribute));
    for (; n + 16 <= count; n += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + n));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * n), _mm_unpacklo_epi8(sixteen, attributes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * n + 16), _mm_unpackhi_epi8(sixteen, attributes));
    }
#endif
    for (; n < count; ++n) {
        to[2 * n] = codes[n];
        to[2 * n + 1] = attribute;
    }
}

// Puts a run of shown codes (no control code among them) at the cursor, a
// row's part at a time, wrapping and scrolling as PlaceCode does.
void PlaceRun(const uint8_t* codes, int length) {
    SettlePendingText();
    const int width = WindowWidth();
    while (length > 0) {
        const int room = width - Con.col + 1;
        const int part = length < room ? length : room;
        PutCodeCells(WindowRowCells(Con.row) + (Con.col - 1) * 2, codes, part, Con.attribute);
        codes += part;
        length -= part;
        Con.col += part;
        if (Con.col > width) {
            Con.col = 1;
            LineFeed();
        }
    }
}

// The codes from `codes` up to the next control code or `end`; sixteen at
// a time (SSE2) or eight at a time while none is below 14, where the
// control codes are.
int RunLength(const uint8_t* codes, const uint8_t* end) {
    const uint8_t* at = codes;
#if defined(__SSE2__)
    const __m128i thirteen = _mm_set1_epi8(13);
    for (; end - at >= 16; at += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(sixteen, thirteen), sixteen);   // each code up to 13
        if (_mm_movemask_epi8(low) != 0) break;
    }
#endif
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    for (uint64_t bytes; end - at >= 8; at += 8) {
        std::memcpy(&bytes, at, sizeof bytes);
        if ((~((bytes | high) - 14 * ones) & ~bytes & high) != 0) break;
    }
    while (at < end && !IsControlCode(*at)) ++at;
    return static_cast<int>(at - codes);
}

// Places codes up to end at the cursor: runs between the control codes
// at once, each control code on its own.
void PlaceText(const uint8_t* codes, const uint8_t* end) {
    while (codes < end) {
        if (IsControlCode(*codes)) {
            PlaceCode(*codes++);
            continue;
        }
        const int length = RunLength(codes, end);
        PlaceRun(codes, length);
        codes += length;
    }
}

// The cursor's column once codes up to end are placed from the left edge
// of the bottom row: worked out from the last carriage return on, as a
// line feed leaves the column and a wrap starts the next row at 1.
int ColumnAfter(const uint8_t* codes, const uint8_t* end) {
    const uint8_t* from = end;
    while (from > codes && from[-1] != 13) --from;
    int col = 1;
    const int width = WindowWidth();
    for (; from < end; ++from) {
        if (*from == 8) {
            if (col > 1) --col;
        } else if (!IsControlCode(*from) && ++col > width) {
            col = 1;
        }
    }
    return col;
}

// Whether a text holds enough line feeds to scroll through the ring.
constexpr int RingFromLineFeeds = 4;
bool HasManyLineFeeds(const uint8_t* codes, size_t length) {
    const uint8_t* end = codes + length;
    for (int count = 0; count < RingFromLineFeeds; ++count) {
        codes = static_cast<const uint8_t*>(std::memchr(codes, 10, static_cast<size_t>(end - codes)));
        if (!codes) return false;
        ++codes;
    }
    return true;
}

// Takes back the last typed character of the echo: the cursor steps back
// one cell, over the window's right edge when the typing had wrapped onto
// the next row, and that cell is blanked. A character that has scrolled
// out above the window is gone already: nothing is done for it.
void EraseEchoedCharacter() {
    SettlePendingText();
    if (Con.col > 1) {
        --Con.col;
    } else if (Con.row > 1) {
        --Con.row;
        Con.col = WindowWidth();
    } else {
        return;
    }
    uint8_t* cell = Cell(Con.x1 + Con.col - 1, Con.y1 + Con.row - 1);
    cell[0] = ' ';
    cell[1] = Con.attribute;
    SyncHardwareCursor();
    MachineTouchDisplay();
}

// Echo of line input: on the text screen at the cursor, or through the
// graphics library while graphics mode is on.
void EchoLineChange(const char* line, int old_length, int new_length, bool finished) {
    if (GraphicsMode.on) {
        GraphicsMode.echo_typed_line(line, finished);
        return;
    }
    for (int i = new_length; i < old_length; ++i) EraseEchoedCharacter();   // what was taken back
    for (int i = old_length; i < new_length; ++i) PutCode(static_cast<uint8_t>(line[i]));
}

// Parses one whole number: optional sign, decimal digits or "$" and
// hexadecimal digits, within the 16-bit signed range.
bool ParseWholeNumber(const char* item, int length, int16_t* value) {
    int at = 0;
    bool negative = false;
    if (at < length && (item[at] == '+' || item[at] == '-')) negative = item[at++] == '-';
    const int base = (at < length && item[at] == '$') ? 16 : 10;
    if (base == 16) ++at;
    if (at >= length) return false;
    long magnitude = 0;
    for (; at < length; ++at) {
        const char c = item[at];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        magnitude = magnitude * base + digit;
        if (magnitude > 32768) return false;
    }
    const long result = negative ? -magnitude : magnitude;
    if (result < -32768 || result > 32767) return false;
    *value = static_cast<int16_t>(result);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void ConsoleReset() {
    PutRingBack();
    Con = {1, 1, TextColumns, 25, 1, 1, StartAttribute};
    SyncHardwareCursor();
}

int ConsoleScreenRows() { return Machine.text_rows; }

void ConsoleSetTextMode(int mode) {
    PutRingBack();
    GraphicsMode = {};
    const AdapterInfo* adapter = Machine.adapter;
    const bool tall = mode == TextModeFont8x8 && adapter->rows_mode259 > 0;
    MachineSetTextMode(mode, tall ? adapter->rows_mode259 : 25, tall ? 8 : adapter->cell_height_px);
    Con = {1, 1, TextColumns, Machine.text_rows, 1, 1, StartAttribute};
    SyncHardwareCursor();
}

void ConsoleSetWindow(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > TextColumns || y2 > Machine.text_rows || x1 > x2 || y1 > y2) return;
    PutRingBack();
    Con.x1 = x1;
    Con.y1 = y1;
    Con.x2 = x2;
    Con.y2 = y2;
    Con.col = 1;
    Con.row = 1;
    SyncHardwareCursor();
}

void ConsoleClearWindow() {
    for (int y = Con.y1; y <= Con.y2; ++y) FillRow(y, Con.attribute);
    Con.col = 1;
    Con.row = 1;
    SyncHardwareCursor();
    MachineTouchDisplay();
}

void ConsoleGotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > WindowWidth() || y > Con.y2 - Con.y1 + 1) return;
    Con.col = x;
    Con.row = y;
    SyncHardwareCursor();
    MachineTouchDisplay();
}

int ConsoleCursorX() { return Con.col; }
int ConsoleCursorY() { return Con.row; }

void ConsoleSetTextColour(int colour) { Con.attribute = static_cast<uint8_t>((Con.attribute & 0x70) | (colour & 0x0F)); }

void ConsoleSetBackground(int colour) {
    Con.attribute = static_cast<uint8_t>((Con.attribute & 0x0F) | ((colour & 0x07) << 4));
}

void ConsoleWriteChar(uint8_t cp437) { WriteCode(cp437); }

// Where the part of a text of many lines begins that the window shows at
// its end, or 0 for all of it. That part starts after a line end (CR LF)
// and holds at least as many line feeds as the window has rows, so every
// row the window shows in the end is made by it. The cursor must stand at
// the left of the bottom row when the part begins, whatever came before:
// so it does when it stands on the bottom row already (from there a line
// feed or a wrap scrolls and moves it no higher), and otherwise when what
// comes before holds at least rows - 1 line feeds.
size_t ShownPartStart(const uint8_t* codes, size_t length, int rows, bool on_bottom_row) {
    size_t start = length;
    for (int feeds = 0; feeds < rows; ++feeds) {
        const void* feed = memrchr(codes, 10, start);
        if (!feed) return 0;
        start = static_cast<size_t>(static_cast<const uint8_t*>(feed) - codes);
    }
    while (start >= 2 && !(codes[start - 1] == 10 && codes[start - 2] == 13)) --start;
    if (start < 2) return 0;
    size_t before = start;
    for (int feeds = 0; !on_bottom_row && feeds < rows - 1; ++feeds) {
        const void* feed = memrchr(codes, 10, before);
        if (!feed) return 0;
        before = static_cast<size_t>(static_cast<const uint8_t*>(feed) - codes);
    }
    return start;
}

namespace {

// Where the count-th line feed from the end of text (count 1 or more)
// lies; -1 when it holds fewer.
ptrdiff_t LineFeedFromEnd(const char* text, size_t length, int count) {
    size_t end = length;
    for (int feeds = 0; feeds < count; ++feeds) {
        const void* feed = memrchr(text, 10, end);
        if (!feed) return -1;
        end = static_cast<size_t>(static_cast<const char*>(feed) - text);
    }
    return static_cast<ptrdiff_t>(end);
}

// The text onto the screen in runs between the control codes; a text of
// many lines scrolls in the ring, and only its part that the window shows
// at its end is placed. The cursor and the display are told once, when
// the text is on the screen.
void PlaceOnScreen(const char* text, size_t text_length);

}  // namespace

// The text goes to the transcript whole, and onto the screen.
void ConsoleWriteText(const char* text) {
    MachineTranscriptText(text);
    PlaceOnScreen(text, std::strlen(text));
}

void ConsoleWriteLines(const char* lines, size_t length) {
    MachineTranscriptLines(lines, length);
    const int rows = WindowRows();
    // A table's many lines, written on the bottom row of a window that
    // scrolls in the ring: its last rows lines replace every row, and wait as
    // the pending text, as PlaceOnScreen would leave them (made ready for
    // the screen only when anyone looks).
    // Only the line feed before those lines and what follows it is kept.
    const ptrdiff_t kept = rows <= MaxWindowRows && rows >= 1 ? LineFeedFromEnd(lines, length, rows + 1) : -1;
    const int feeds_needed = std::max(rows, RingFromLineFeeds - 1) + 1;
    if (kept >= 0 && Ring.active && Con.row == rows && lines[length - 1] == 10 &&
        (feeds_needed <= rows + 1 || LineFeedFromEnd(lines, static_cast<size_t>(kept), feeds_needed - rows - 1) >= 0)) {
        Pending.active = true;
        Pending.attribute = Con.attribute;
        Pending.codes.assign(lines + kept, length - static_cast<size_t>(kept));
        Pending.lines = true;
        Pending.rows = rows;
        Con.col = 1;
        SyncHardwareCursor();
        MachineTouchDisplay();
        return;
    }
    // Each line feed after a carriage return, written through a pointer:
    // a call for each code costs a trip out and back in the web edition,
    // whose calls that may throw go through the page's script.
    std::string text(2 * length, '\0');
    char* out = text.data();
    for (size_t n = 0; n < length; ++n) {
        if (lines[n] == 10) *out++ = '\r';
        *out++ = lines[n];
    }
    text.resize(static_cast<size_t>(out - text.data()));
    PlaceOnScreen(text.data(), text.size());
}

namespace {

void PlaceOnScreen(const char* text, size_t text_length) {
    const auto* codes = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* const text_end = codes + text_length;
    const bool ring = WindowRows() <= MaxWindowRows && HasManyLineFeeds(codes, text_length);
    const bool on_bottom_row = Con.row == WindowRows();
    if (ring) {
        // What scrolls out before the text ends is never seen: not placed.
        // Then every row the window shows is made by the part that is, and
        // what the window held need not go into the ring.
        const size_t shown = ShownPartStart(codes, text_length, WindowRows(), on_bottom_row);
        if (shown > 0 && on_bottom_row && Ring.active) {
            // The part replaces every row, and so replaces any text still
            // pending: it waits in turn until anyone looks.
            Pending.active = true;
            Pending.attribute = Con.attribute;
            Pending.codes.assign(text + shown, text_length - shown);
            Pending.lines = false;
            Con.col = ColumnAfter(codes + shown, text_end);
            SyncHardwareCursor();
            MachineTouchDisplay();
            return;
        }
        SettlePendingText();
        OpenRing(shown == 0);
        if (shown > 0) {
            codes += shown;
            Con.col = 1;
            Con.row = WindowRows();
        }
    }
    PlaceText(codes, text_end);
    SyncHardwareCursor();
    MachineTouchDisplay();
}

}  // namespace

void ConsoleWriteTextWidth(const char* text, int width) {
    for (int pad = width - static_cast<int>(std::strlen(text)); pad > 0; --pad) WriteCode(' ');
    ConsoleWriteText(text);
}

void ConsoleWriteNumber(long value, int width) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    ConsoleWriteTextWidth(digits, width);
}

void ConsoleWriteBool(bool value, int width) { ConsoleWriteTextWidth(value ? "TRUE" : "FALSE", width); }

void ConsoleWriteLineEnd() {
    MachineTranscript(13);
    MachineTranscript(10);
    PutCode(13);
    PutCode(10);
}

bool ConsoleKeyPressed() {
    if (!MachineKeyWaiting()) MachinePollInput(KeyPollWait_ms);
    return MachineKeyWaiting();
}

uint8_t ConsoleReadKey() {
    while (!MachineKeyWaiting()) MachinePollInput(KeyPollWait_ms);
    return MachinePopKey();
}

uint8_t ConsoleUpCase(uint8_t key) { return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 32) : key; }

void ConsoleReadLine(char* buffer) {
    int length = 0;
    buffer[0] = '\0';
    for (;;) {
        const uint8_t key = ConsoleReadKey();
        const int old_length = length;
        if (key == 0) {            // an extended key: its scan code follows, and neither types anything
            ConsoleReadKey();
            continue;
        }
        if (key == 13) break;
        if (key == 8) {
            if (length > 0) --length;
        } else if (key == 27) {
            length = 0;
        } else if (key >= 32 && key != 127 && length < LineInputMax) {   // DEL types nothing, as ^A to ^_
            buffer[length++] = static_cast<char>(key);
        }
        buffer[length] = '\0';
        if (length != old_length) EchoLineChange(buffer, old_length, length, false);
    }
    // The transcript holds the finished line, not the editing.
    MachineTranscriptText(buffer);
    MachineTranscript(13);
    MachineTranscript(10);
    if (GraphicsMode.on) {
        GraphicsMode.echo_typed_line(buffer, true);
    } else {
        PutCode(13);
        PutCode(10);
    }
}

int16_t ConsoleReadNumber() {
    char line[LineInputMax + 1];
    for (;;) {
        ConsoleReadLine(line);
        int start = 0;
        while (line[start] && IsBlank(line[start])) ++start;
        if (!line[start]) continue;   // an empty line ends nothing
        int end = start;
        while (line[end] && !IsBlank(line[end])) ++end;
        int16_t value = 0;
        if (ParseWholeNumber(line + start, end - start, &value)) return value;
        // A hint that the line was no number; in graphics mode it stands
        // where the typing shows until the next key replaces it.
        if (GraphicsMode.on)
            GraphicsMode.echo_typed_line("?", false);
        else
            ConsoleWriteText("? ");
    }
}

void ConsoleReadText(char* buffer, int max_chars) {
    char line[LineInputMax + 1];
    ConsoleReadLine(line);
    std::strncpy(buffer, line, static_cast<size_t>(max_chars));
    buffer[max_chars] = '\0';
}

void ConsoleSound(unsigned hz) { MachineSetSpeaker(hz); }
void ConsoleNoSound() { MachineSetSpeaker(0); }
void ConsoleDelay(unsigned ms) { MachineDelay(ms); }

void ConsolePlayTones(const ConsoleTone* tones, int count, int times) {
    MachineTone run[16];
    if (count > 16) count = 16;
    for (int n = 0; n < count; ++n) run[n] = {tones[n].hz, tones[n].ms};
    MachinePlayTones(run, count, times);
}

bool ConsoleTonesApart() { return MachineEventsApart(); }

uint8_t* ConsoleTextMemory() { return MachineTextMemory(); }
