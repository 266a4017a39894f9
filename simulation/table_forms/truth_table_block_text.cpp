// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_block_text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "simulation/table_forms/truth_table_rows.h"

namespace {

// What a line is made of: "Inputs: ", the digits of the row's inputs from
// 7 up (the block's), those of inputs 1 to 6 (the row's place b in its
// block) with " Outputs: ", the output digits, the line feed.
struct BlockLayout {
    int inputs;
    int outputs;
    int high_digits;        // the inputs from 7 up, 0 to 9
    int length;             // of a line, its line feed included
    char tail[64][16];      // for row place b (0 to 63): inputs 1 to 6, then " Outputs: "
};
BlockLayout Layout;

// The digits of bits count - 1 down to 0 of `value` at `at`.
void PutDigits(char* at, int value, int count) {
    for (int n = 0; n < count; ++n) at[n] = static_cast<char>('0' + ((value >> (count - 1 - n)) & 1));
}

// Swaps bit 8i + j with bit 8j + i: eight bytes of eight bits turned about.
uint64_t TurnBits(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    return x ^ t ^ (t << 28);
}

// For each eighth e of a block's rows, byte e of each of the eight words
// (word n to byte n): eight bytes of eight words turned about.
void GatherEighths(const uint64_t* word, uint64_t* eighth) {
#if defined(__SSE2__)
    const auto low = [word](int n) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(word + n)); };
    const __m128i w01 = _mm_unpacklo_epi8(low(0), low(1)), w23 = _mm_unpacklo_epi8(low(2), low(3));
    const __m128i w45 = _mm_unpacklo_epi8(low(4), low(5)), w67 = _mm_unpacklo_epi8(low(6), low(7));
    const __m128i low03 = _mm_unpacklo_epi16(w01, w23), high03 = _mm_unpackhi_epi16(w01, w23);
    const __m128i low47 = _mm_unpacklo_epi16(w45, w67), high47 = _mm_unpackhi_epi16(w45, w67);
    auto* out = reinterpret_cast<__m128i*>(eighth);
    _mm_storeu_si128(out, _mm_unpacklo_epi32(low03, low47));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(low03, low47));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi32(high03, high47));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi32(high03, high47));
#else
    for (int e = 0; e < 8; ++e) {
        eighth[e] = 0;
        for (int n = 0; n < 8; ++n) eighth[e] |= ((word[n] >> (8 * e)) & 0xFF) << (8 * n);
    }
#endif
}

// The output digits of each row of the block, eight a row (those past the
// outputs undefined): for each eighth of the rows, byte e of every shown
// word gathered into one word, the n-th digit's at byte 7 - n, and turned
// about, so that byte r holds row 8e + r's bits, highest bit first in
// digit order, each then spread to digits by the table.
void MakeRowDigits(const uint64_t* shown, int rows, char (*digits)[8]) {
    uint64_t words[8] = {};
    for (int n = 0; n < Layout.outputs; ++n) words[7 - n] = shown[n];
    uint64_t eighths[8];
    GatherEighths(words, eighths);
    for (int e = 0; 8 * e < rows; ++e) {
        const uint64_t turned = TurnBits(eighths[e]);
        for (int r = 0; r < 8; ++r) std::memcpy(digits[8 * e + r], DigitsOf.digits[(turned >> (8 * r)) & 0xFF], 8);
    }
}

}  // namespace

void ReadyBlockText(int inputs, int outputs) {
    static const char outputs_label[] = " Outputs: ";
    Layout.inputs = inputs;
    Layout.outputs = outputs;
    const int low_digits = inputs < 6 ? inputs : 6;
    Layout.high_digits = inputs - low_digits;
    Layout.length = 8 + inputs + 10 + outputs + 1;
    for (int b = 0; b < 64; ++b) {
        PutDigits(Layout.tail[b], b, low_digits);
        std::memcpy(Layout.tail[b] + low_digits, outputs_label, 10);
    }
}

int BlockLineLength() { return Layout.length; }

void WriteBlockRows(const TruthTableOutput& out, int base, int rows, const uint64_t* shown) {
    const int length = rows * Layout.length;
    PutBlockText(out.room(length + BlockTextSlack, out.context), base, rows, shown);
    out.rows_written(length, rows, out.context);
}

namespace {

// The lines of rows base to base + rows - 1 at `at`, row base + b's output
// digits at digits[b].
void PutBlockLines(char* at, int base, int rows, const char (*digits)[8]) {
    char head[24] = "Inputs: ";
    PutDigits(head + 8, base >> 6, Layout.high_digits);
    // Each store may run past its part; the next one, or the next line's,
    // writes over what it left, and the last line's runs into the slack.
    const int tail_at = 8 + Layout.high_digits, digits_at = 8 + Layout.inputs + 10;
    const int feed_at = Layout.length - 1;
    for (int b = 0; b < rows; ++b, at += Layout.length) {
        std::memcpy(at, head, sizeof head);
        std::memcpy(at + tail_at, Layout.tail[b], 16);
        std::memcpy(at + digits_at, digits[b], 8);
        at[feed_at] = '\n';
    }
}

}  // namespace

void PutBlockText(char* at, int base, int rows, const uint64_t* shown) {
    char digits[64][8];
    MakeRowDigits(shown, rows, digits);
    PutBlockLines(at, base, rows, digits);
}

void WriteBlockRowsOf(const TruthTableOutput& out, int base, int rows, const uint8_t* row_digits) {
    char digits[64][8];
    for (int b = 0; b < rows; ++b) std::memcpy(digits[b], DigitsOf.digits[row_digits[b]], 8);
    const int length = rows * Layout.length;
    PutBlockLines(out.room(length + BlockTextSlack, out.context), base, rows, digits);
    out.rows_written(length, rows, out.context);
}
