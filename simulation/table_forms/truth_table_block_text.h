// SPDX-License-Identifier: MIT
// The lines of up to 64 rows of the truth table at once, from one 64-bit
// word per output digit: the same bytes PutRowText and a line feed give
// row by row, made with a few fixed-size stores per line.
#pragma once

#include <cstdint>

#include "simulation/truth_table.h"

// The bytes past a block's lines that PutBlockText may write over.
constexpr int BlockTextSlack = 32;

// Readies the parts of the lines that no block changes, for rows of
// `inputs` circuit inputs (1 to 15) and `outputs` output digits (0 to 8).
void ReadyBlockText(int inputs, int outputs);

// The length of each line, its line feed included, as last readied.
int BlockLineLength();

// Puts the lines of rows base to base + rows - 1 (base a multiple of 64,
// rows 1 to 64), each ended by a line feed alone, at `at`, which must have
// room for rows * BlockLineLength() + BlockTextSlack bytes. shown[n] holds
// the n-th output digit shown (highest circuit output first), bit b for
// row base + b.
void PutBlockText(char* at, int base, int rows, const uint64_t* shown);

// The same lines written to `out`, in the room it gives (out.room must be
// set).
void WriteBlockRows(const TruthTableOutput& out, int base, int rows, const uint64_t* shown);

// The same lines from each row's digits: bit 7 - n of row_digits[b] is the
// n-th output digit shown of row base + b (the bits past the outputs
// unread).
void WriteBlockRowsOf(const TruthTableOutput& out, int base, int rows, const uint8_t* row_digits);
