// SPDX-License-Identifier: MIT
// The schematic in words, for the web page's screen text: what graphics
// mode draws of the circuit, read from the circuit tables. The page asks
// for it when the schematic is drawn and when its marks change.
#include <emscripten.h>

#include <string>

#include "circuit/circuit.h"

namespace {

// A device kind as a listener hears it; index 0 unused (no kind).
const char* const KindWords[] = {
    "",       "AND gate",       "OR gate",        "NAND gate",       "NOR gate",        "XOR gate",
    "inverter", "D flip-flop", "T flip-flop", "SR flip-flop", "JK flip-flop",
};

const char* KindWord(int kind) { return kind >= KindAnd && kind <= KindJKFlipFlop ? KindWords[kind] : "device of no kind"; }

bool IsFlipFlop(int kind) { return kind >= KindDFlipFlop && kind <= KindJKFlipFlop; }

// The name of output pin p of device d: Q and Q-bar for a flip-flop.
std::string OutputName(int device, int pin) {
    if (IsDeviceNumber(device) && IsFlipFlop(Devices[device].Kind)) return pin == 2 ? "Q-bar" : "Q";
    return "output " + std::to_string(pin);
}

// What drives input pin j of device i, in words.
std::string SourceWords(int i, int j) {
    const InputSource& source = Sources[i][j];
    if (source.SourceDevice != 0) return "from device " + std::to_string(source.SourceDevice) + " " +
                                         OutputName(source.SourceDevice, source.SourcePin);
    if (source.SourcePin == 0) return "from the clock";
    return "from circuit input " + std::to_string(source.SourcePin);
}

// One device: number, kind, place, each input's source and value, each
// output's value.
std::string DeviceWords(int i) {
    std::string words = "Device " + std::to_string(i) + ", " + KindWord(Devices[i].Kind);
    if (Positions[i].X == 0)
        words += ", not placed";
    else
        words += ", at X " + std::to_string(Positions[i].X) + ", Y " + std::to_string(Positions[i].Y);
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j)
        words += "; input " + std::to_string(j) + " " + SourceWords(i, j) + ", value " + std::to_string(InputValues[i][j]);
    const int outputs = IsFlipFlop(Devices[i].Kind) ? 2 : 1;
    for (int p = 1; p <= outputs; ++p)
        words += "; " + (outputs == 1 ? std::string("output") : OutputName(i, p)) + " value " + std::to_string(OutputValueAt(i, p));
    return words + ".";
}

// The wires between devices, each from a device's output to another's
// input.
std::string WireWords() {
    std::string words;
    int count = 0;
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i)
        for (int j = 1; j <= InputPinsOf(i); ++j) {
            const int s = Sources[i][j].SourceDevice;
            if (!IsDeviceNumber(s)) continue;
            words += (count++ ? "; " : "") + std::string("device ") + std::to_string(s) + " " +
                     OutputName(s, Sources[i][j].SourcePin) + " to device " + std::to_string(i) + " input " +
                     std::to_string(j);
        }
    if (count == 0) return "No wires between devices.";
    return (count == 1 ? "1 wire: " : std::to_string(count) + " wires: ") + words + ".";
}

}  // namespace

// The schematic in words (UTF-8), one sentence a line: the count of
// devices, each device, the wires between them. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneDescribeCircuit() {
    static std::string words;
    const int devices = DevicesInUse();
    words = "Schematic of " + std::to_string(devices) + (devices == 1 ? " device." : " devices.") + "\n";
    for (int i = 1; i <= devices; ++i) words += DeviceWords(i) + "\n";
    words += WireWords() + "\n";
    return words.c_str();
}
