// SPDX-License-Identifier: MIT
// What every form of the truth table shares: how many rows, the circuit
// inputs of a row, a row's text, and the signal sounded within a table.
#pragma once

#include "simulation/truth_table.h"

// The last row number: 1 doubled once per circuit input, less 1, in 16-bit
// signed arithmetic. From 16 inputs on the doubling wraps to 0, so the last
// row is -1 and no row is written; with no inputs (or a negative count) it
// is 0, one row.
int LastRowNumber();

// Circuit input b + 1 takes bit b of the row number; all others in use are 0.
void SetRowInputs(int row);

// The eight digits of each byte, highest bit first.
struct ByteDigits {
    char digits[256][8];
};
constexpr ByteDigits MakeByteDigits() {
    ByteDigits table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int b = 0; b < 8; ++b) table.digits[byte][7 - b] = ((byte >> b) & 1) ? '1' : '0';
    return table;
}
inline constexpr ByteDigits DigitsOf = MakeByteDigits();

// The longest row text: "Inputs: ", up to 100 digits, " Outputs: ", up to 50.
constexpr int MaxRowTextLength = 8 + 100 + 10 + 50;

// Puts "Inputs: 0101 Outputs: 10" into `line` (at least MaxRowTextLength
// bytes): the `inputs` digits of `row`, highest input first, then the
// `outputs` digits of `output_digits` (highest output first, as given; it
// must hold MaxCircuitOutputs bytes, of which those past `outputs` are
// copied and not counted). Returns its length; no line end, no NUL.
int PutRowText(char* line, int row, int inputs, const char* output_digits, int outputs);

// Writes row `row`'s line, as PutRowText puts it, and its line end to
// `out`: in place where `out` offers room, else through its text and
// line_end.
void PutRowLine(const TruthTableOutput& out, int row, int inputs, const char* output_digits, int outputs);

// The digit of each circuit output in use, highest first, from the tables:
// '1' where its pin is not 0, '0' where it is or where the entry names no
// pin of the tables. Returns how many.
int OutputDigitsFromTables(char* digits);

// Writes row `row` from the tables (its circuit inputs as they stand, its
// outputs as OutputDigitsFromTables reads them) and its line end to `out`.
void WriteRowFromTables(const TruthTableOutput& out, int row);

// Runs the passes of one row on the tables by the reference engine: the
// row's circuit inputs, clock 1, an evaluate pass, clock 0, the pass in
// device order. SR signals sound by the engine's own rule.
void RunRowByReference(int row);

// Sounds the SR signal from within a table: the rows written so far go out
// to the console first, so the text and the tones keep their order. Where
// no one can see that order (ConsoleTonesApart, asked by
// HoldTableSignals), the signals are only counted, to be sounded together
// by SoundHeldSignals.
void SoundTableSignal();
// Asks whether the signals of the table may be held back.
void HoldTableSignals();
// Whether they are: then rows may wait unwritten while signals sound.
bool TableSignalsHeld();
// Sounds the signals held back so far, one after the other.
void SoundHeldSignals();

// Writes the console's rows held back so far (PrintTruthTable keeps them
// in blocks); nothing when none is held.
void FlushConsoleRows();
