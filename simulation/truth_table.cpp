// SPDX-License-Identifier: MIT
// The truth table: one row per combination of circuit input values in
// binary counting order, each row clocked once and settled by one pass in
// device order. Works on the live circuit and leaves the last row's state.
//
// The fast forms are built for the table in hand and used for its rows
// only. Each leaves the last row to the reference passes, on the tables as
// the rows before would have left them, so the state left behind is the
// reference's own.
#include "simulation/truth_table.h"

#include <cstring>

#include "services/console.h"
#include "services/waveform.h"
#include "simulation/table_forms/truth_table_forms.h"
#include "simulation/table_forms/truth_table_rows.h"
#include "simulation/table_forms/truth_table_sequential.h"
#include "simulation/table_forms/truth_table_words.h"

namespace {

void WriteLine(const TruthTableOutput& out, const char* text) {
    out.text(text, static_cast<int>(std::strlen(text)), out.context);
    out.line_end(out.context);
}

// Rows first_row to last_row by the reference passes.
void WriteRowsByReference(const TruthTableOutput& out, int first_row, int last_row) {
    for (int row = first_row; row <= last_row; ++row) {
        RunRowByReference(row);
        WriteRowFromTables(out, row);
    }
}

// The fastest form that fits for the rows before the last one: 64 at a
// time where the row alone decides the outputs, else the form for
// sequential circuits, else (values neither 0 nor 1 in the tables) the
// reference passes; the last row by the reference passes.
void WriteRowsFastest(const TruthTableOutput& out, int last_row) {
    if (last_row < 0) return;
    HoldTableSignals();
    if (last_row > 0 && !WriteRowsByWords(out, last_row - 1) && !WriteRowsSequential(out, last_row - 1))
        WriteRowsByReference(out, 0, last_row - 1);
    SoundHeldSignals();
    FlushConsoleRows();   // an SR signal of the last row sounds after the rows before it
    WriteRowsByReference(out, last_row, last_row);
}

// The console's output keeps rows back and writes them in blocks of lines
// ended by line feeds alone: a block of many lines costs the console about
// what one line does. Rows are written straight into the block; room for a
// whole block of the longest rows is always there after a flush.
constexpr int BlockRows = 256;
constexpr int BlockRoom = BlockRows * (MaxRowTextLength + 1) + 64;
char ConsoleBlock[BlockRoom];
int ConsoleBlockLength;
int ConsoleBlockRows;

void ConsoleText(const char* cp437, int length, void*) {
    // No text of the table is longer than a row, so a flushed block holds it.
    if (ConsoleBlockLength + length + 1 > BlockRoom) FlushConsoleRows();
    std::memcpy(ConsoleBlock + ConsoleBlockLength, cp437, static_cast<size_t>(length));
    ConsoleBlockLength += length;
}

void ConsoleLineEnd(void*) {
    ConsoleBlock[ConsoleBlockLength++] = '\n';
    if (++ConsoleBlockRows >= BlockRows) FlushConsoleRows();
}

char* ConsoleRoom(int length, void*) {
    if (ConsoleBlockLength + length > BlockRoom) FlushConsoleRows();
    return ConsoleBlock + ConsoleBlockLength;
}

void ConsoleRowsWritten(int length, int rows, void*) {
    ConsoleBlockLength += length;
    ConsoleBlockRows += rows;
    if (ConsoleBlockRows >= BlockRows) FlushConsoleRows();
}

const TruthTableOutput ConsoleOutput = {ConsoleText, ConsoleLineEnd, nullptr, ConsoleRoom, ConsoleRowsWritten};

}  // namespace

void FlushConsoleRows() {
    if (ConsoleBlockLength == 0) return;
    ConsoleWriteLines(ConsoleBlock, static_cast<size_t>(ConsoleBlockLength));
    ConsoleBlockLength = 0;
    ConsoleBlockRows = 0;
}

void WriteTruthTableBy(TableForm form, const TruthTableOutput& out) {
    WriteLine(out, "*** Truth Table ***");
    const int last_row = LastRowNumber();
    PausePassListener(true);   // the sweep over every row is no step of a session
    if (form == TableForm::Reference)
        WriteRowsByReference(out, 0, last_row);
    else
        WriteRowsFastest(out, last_row);
    PausePassListener(false);
    out.line_end(out.context);
}

void WriteTruthTable(const TruthTableOutput& out) { WriteTruthTableBy(TableForm::Fastest, out); }

void PrintTruthTable() {
    WriteTruthTable(ConsoleOutput);
    FlushConsoleRows();
}
