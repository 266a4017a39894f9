// The truth table: one row per combination of circuit input values in
// binary counting order, each row clocked once and settled by one pass in
// device order. Works on the live circuit and leaves the last row's state.
#include "simulation/truth_table.h"

#include <cstdint>

#include "services/console.h"
#include "services/waveform.h"
#include "shell/circuit.h"
#include "simulation/compiled_engine.h"
#include "simulation/engine.h"
#include "simulation/truth_table_words.h"

namespace {

// The output the table being written goes to.
const TruthTableOutput* Out = nullptr;

void WriteText(const char* text) {
    int length = 0;
    while (text[length]) ++length;
    Out->text(text, length, Out->context);
}

void WriteLineEnd() { Out->line_end(Out->context); }

// The console's writer takes whole texts: a run is handed over in pieces
// that each end in a NUL.
void ConsoleText(const char* cp437, int length, void*) {
    char piece[256];
    for (int at = 0; at < length;) {
        int size = 0;
        while (at < length && size < static_cast<int>(sizeof piece) - 1) piece[size++] = cp437[at++];
        piece[size] = '\0';
        ConsoleWriteText(piece);
    }
}

void ConsoleLineEnd(void*) { ConsoleWriteLineEnd(); }

// The last row number: 1 doubled once per circuit input, less 1, in 16-bit
// signed arithmetic. From 16 inputs on the doubling wraps to 0, so the last
// row is -1 and no row is written; with no inputs (or a negative count) it
// is 0, one row.
int LastRowNumber() {
    int16_t rows = 1;
    const int doublings = CircuitInputCount < 16 ? CircuitInputCount : 16;
    for (int n = 1; n <= doublings; ++n) rows = static_cast<int16_t>(rows * 2);
    return static_cast<int16_t>(rows - 1);
}

// Circuit input b + 1 takes bit b of the row number; all others in use are 0.
void SetRowInputs(int row) {
    const int inputs = CircuitInputsInUse();
    for (int k = 1; k <= inputs; ++k) CircuitInputValues[k] = 0;
    for (int b = 0; b < 16 && b < MaxCircuitInputs; ++b)
        if (row & (1 << b)) CircuitInputValues[b + 1] = 1;
}

// "Inputs: 0101 Outputs: 10": highest input and output number first. An
// output entry that names no pin of the tables shows 0.
void WriteRow() {
    // "Inputs: " + up to 100 digits + " Outputs: " + up to 50 digits + NUL.
    char line[8 + MaxCircuitInputs + 10 + MaxCircuitOutputs + 1];
    int length = 0;
    for (const char c : "Inputs: ")
        if (c) line[length++] = c;
    for (int k = CircuitInputsInUse(); k >= 1; --k) line[length++] = CircuitInputValues[k] != 0 ? '1' : '0';
    for (const char c : " Outputs: ")
        if (c) line[length++] = c;
    for (int j = CircuitOutputsInUse(); j >= 1; --j)
        line[length++] = OutputValueAt(CircuitOutputs[j].Device, CircuitOutputs[j].Pin) != 0 ? '1' : '0';
    line[length] = '\0';
    WriteText(line);
    WriteLineEnd();
}

// Sets the row's circuit inputs and runs its passes: clock 1, a pass,
// clock 0, the pass in device order.
void RunRow(int row) {
    SetRowInputs(row);
    if (ActiveEnginePath == EnginePath::Compiled) {
        CompiledTruthTableRowPasses();
        return;
    }
    SetClockPins(1);
    EvaluateCircuit();
    SetClockPins(0);
    EvaluateInDeviceOrder();
}

// The rows 64 at a time where the row alone decides its outputs; the
// tables are then left as the last row leaves them by running that row,
// since what a row leaves in them does not depend on the rows before.
bool WriteRowsByWords(int last_row) {
    if (ActiveEnginePath != EnginePath::Compiled || !WriteTruthRowsByWords(last_row)) return false;
    RunRow(last_row);
    return true;
}

}  // namespace

void WriteTruthText(const char* text, int length) {
    int start = 0;
    for (int at = 0; at < length; ++at) {
        if (text[at] != '\r' || at + 1 >= length || text[at + 1] != '\n') continue;
        if (at > start) Out->text(text + start, at - start, Out->context);
        WriteLineEnd();
        start = ++at + 1;
    }
    if (length > start) Out->text(text + start, length - start, Out->context);
}

void PrintTruthTable() {
    WriteTruthTable({ConsoleText, ConsoleLineEnd, nullptr});
}

void WriteTruthTable(const TruthTableOutput& out) {
    Out = &out;
    WriteText("*** Truth Table ***");
    WriteLineEnd();
    const int last_row = LastRowNumber();
    PausePassListener(true);
    if (!WriteRowsByWords(last_row)) {
        for (int row = 0; row <= last_row; ++row) {
            RunRow(row);
            WriteRow();
        }
    }
    PausePassListener(false);
    WriteLineEnd();
    Out = nullptr;
}
