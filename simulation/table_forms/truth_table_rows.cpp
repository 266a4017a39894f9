// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_rows.h"

#include <cstdint>
#include <cstring>

#include "circuit/circuit.h"
#include "services/console.h"
#include "simulation/engine.h"
#include "simulation/forbidden_signal.h"

int LastRowNumber() {
    int16_t rows = 1;
    const int doublings = CircuitInputCount < 16 ? CircuitInputCount : 16;
    for (int n = 1; n <= doublings; ++n) rows = static_cast<int16_t>(rows * 2);
    // For 3 inputs rows is 8 and the result 7. For 15 the last doubling wraps to -32768, and
    // taking 1 away wraps again, to 32767, so the outer cast is needed. Doublings past the 16th
    // would only keep 0 at 0, hence the cap.
    return static_cast<int16_t>(rows - 1);
}

void SetRowInputs(int row) {
    const int inputs = CircuitInputsInUse();
    // The loop over the bits only ever writes ones, so the values of the row before must be
    // cleared first.
    for (int k = 1; k <= inputs; ++k) CircuitInputValues[k] = 0;
    for (int b = 0; b < 16 && b < MaxCircuitInputs; ++b)
        if (row & (1 << b)) CircuitInputValues[b + 1] = 1;
}

int PutRowText(char* line, int row, int inputs, const char* output_digits, int outputs) {
    static const char inputs_label[] = "Inputs: ";
    static const char outputs_label[] = " Outputs: ";
    int length = sizeof inputs_label - 1;
    std::memcpy(line, inputs_label, sizeof inputs_label - 1);
    // The digits of the row's 16 bits, of which the last `inputs` are its
    // circuit inputs' (and 0 for any input above 16); sixteen bytes copied
    // from where they start, those past them written over below: a copy of
    // a fixed size needs no call.
    char bits[32] = {};
    // Masking each byte keeps the index within 0 to 255 even for a negative row.
    std::memcpy(bits, DigitsOf.digits[(row >> 8) & 0xFF], 8);
    std::memcpy(bits + 8, DigitsOf.digits[row & 0xFF], 8);
    for (int k = inputs; k > 16; --k) line[length++] = '0';
    const int shown = inputs < 16 ? (inputs > 0 ? inputs : 0) : 16;
    // With row 5 and 4 inputs, bits ends in 0101 and the copy starts at offset 12. With no inputs
    // it starts at 16, still inside the 32 bytes.
    std::memcpy(line + length, bits + 16 - shown, 16);
    length += shown;
    std::memcpy(line + length, outputs_label, sizeof outputs_label - 1);
    length += sizeof outputs_label - 1;
    // All MaxCircuitOutputs places copied, the `outputs` of them kept: a
    // copy of a fixed size needs no call.
    std::memcpy(line + length, output_digits, MaxCircuitOutputs);
    return length + outputs;
}

void PutRowLine(const TruthTableOutput& out, int row, int inputs, const char* output_digits, int outputs) {
    if (out.room != nullptr) {
        // One byte more than the longest text, for the line end; rows_written then reports the
        // length really used.
        char* line = out.room(MaxRowTextLength + 1, out.context);
        const int length = PutRowText(line, row, inputs, output_digits, outputs);
        line[length] = '\n';
        out.rows_written(length + 1, 1, out.context);
        return;
    }
    char line[MaxRowTextLength];
    out.text(line, PutRowText(line, row, inputs, output_digits, outputs), out.context);
    out.line_end(out.context);
}

int OutputDigitsFromTables(char* digits) {
    const int outputs = CircuitOutputsInUse();
    // Of 3 outputs, output 3 goes to digits[0] and output 1 to digits[2].
    for (int j = outputs; j >= 1; --j)
        digits[outputs - j] = OutputValueAt(CircuitOutputs[j].Device, CircuitOutputs[j].Pin) != 0 ? '1' : '0';
    return outputs;
}

void WriteRowFromTables(const TruthTableOutput& out, int row) {
    // Zeroed because PutRowText reads all MaxCircuitOutputs bytes, also those past the outputs in
    // use.
    char digits[MaxCircuitOutputs] = {};
    const int outputs = OutputDigitsFromTables(digits);
    PutRowLine(out, row, CircuitInputsInUse(), digits, outputs);
}

void RunRowByReference(int row) {
    SetRowInputs(row);
    SetClockPins(1);
    EvaluateCircuit();
    SetClockPins(0);
    EvaluateInDeviceOrder();
}

namespace {

bool SignalsHeld;
// Signals counted by SoundTableSignal and not yet sounded.
int HeldSignals;

}  // namespace

void HoldTableSignals() { SignalsHeld = ConsoleTonesApart(); }

bool TableSignalsHeld() { return SignalsHeld; }

void SoundTableSignal() {
    if (SignalsHeld) {
        ++HeldSignals;
        return;
    }
    FlushConsoleRows();
    SoundForbiddenState();
}

void SoundHeldSignals() {
    if (HeldSignals > 0) SoundForbiddenState(HeldSignals);
    // Back to 0, so that a second call does not sound the same signals again.
    HeldSignals = 0;
}
