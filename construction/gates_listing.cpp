// SPDX-License-Identifier: MIT
// The Gates listing: every device with its type, the source and value of
// each input pin and the value of each output pin, then the circuit outputs.
// Pin values start in column 41, under the word State of the heading.
#include "construction/gates_listing.h"

#include "circuit/circuit.h"
#include "services/console.h"

namespace {

// The type name as a 13-character field; no text for a code that is no kind.
const char* KindName(uint8_t kind) {
    // By Kind code; index 0 unused (code 0 is no kind, and shows no text).
    static const char* const names[] = {
        "",              "AND          ", "OR           ", "NAND         ", "NOR          ", "XOR          ",
        "INVERTER     ", "D Flip Flop  ", "T Flip Flop  ", "SR Flip Flop ", "JK Flip Flop ",
    };
    return kind <= KindJKFlipFlop ? names[kind] : "";
}

// NumOutputs of device i within 0..MaxPins: the output pins the listing reads.
int OutputPinsOf(int i) { return Devices[i].NumOutputs > MaxPins ? MaxPins : Devices[i].NumOutputs; }

// What drives the pin, padded so that the value follows in column 41.
void WriteSourcePart(const InputSource& source) {
    if (source.SourceDevice != 0) {
        ConsoleWriteText("  From Device  ");
        ConsoleWriteNumber(source.SourceDevice, 2);
        ConsoleWriteText("  Pin ");
        ConsoleWriteNumber(source.SourcePin, 2);
        ConsoleWriteText("   ");
    } else if (source.SourcePin == 0) {
        ConsoleWriteText(" Circuit Clock   ");
        ConsoleWriteText("           ");
    } else {
        ConsoleWriteText(" Circuit input ");
        ConsoleWriteNumber(source.SourcePin, 2);
        ConsoleWriteText("           ");
    }
}

// The block of device i: the blank line, the heading and one line per pin.
void ListDevice(int i) {
    ConsoleWriteLineEnd();
    ConsoleWriteText("Device Number ");
    ConsoleWriteNumber(i, 2);
    ConsoleWriteText(" ");
    ConsoleWriteText(KindName(Devices[i].Kind));
    ConsoleWriteText("          State");
    ConsoleWriteLineEnd();
    const int inputs = InputPinsOf(i);
    for (int j = 1; j <= inputs; ++j) {
        ConsoleWriteText("Pin Number ");
        ConsoleWriteNumber(j);
        WriteSourcePart(Sources[i][j]);
        ConsoleWriteBool(InputValues[i][j] != 0);
        ConsoleWriteLineEnd();
    }
    const int outputs = OutputPinsOf(i);
    for (int j = 1; j <= outputs; ++j) {
        ConsoleWriteText("Output Pin Number ");
        ConsoleWriteNumber(j);
        ConsoleWriteText("                     ");
        ConsoleWriteBool(OutputValues[i][j] != 0);
        ConsoleWriteLineEnd();
    }
}

// Entry 1 always, then each entry up to the first whose Device is 0, and
// never past entry MaxCircuitOutputs.
void ListCircuitOutputs() {
    ConsoleWriteLineEnd();
    ConsoleWriteText("Circuit Outputs");
    ConsoleWriteLineEnd();
    int k = 1;
    do {
        ConsoleWriteText("Device ");
        ConsoleWriteNumber(CircuitOutputs[k].Device);
        ConsoleWriteText("  Pin ");
        ConsoleWriteNumber(CircuitOutputs[k].Pin);
        ConsoleWriteLineEnd();
        ++k;
    } while (k <= MaxCircuitOutputs && CircuitOutputs[k].Device != 0);
    ConsoleWriteLineEnd();
}

}  // namespace

void ListGates() {
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) ListDevice(i);
    ListCircuitOutputs();
}
