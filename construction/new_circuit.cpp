// SPDX-License-Identifier: MIT
// The New command's dialogue and the shared questions AskNumber,
// AskInputSource, AskInputSources and AskCircuitOutput.
#include "construction/new_circuit.h"

#include <cstdint>

#include "circuit/circuit.h"
#include "services/console.h"

int16_t AskNumber(const char* prompt) {
    ConsoleWriteText(prompt);
    ConsoleWriteLineEnd();
    return ConsoleReadNumber();
}

int16_t AskNumberWithin(const char* prompt, int lo, int hi) {
    for (;;) {
        const int16_t answer = AskNumber(prompt);
        if (answer >= lo && answer <= hi) return answer;
    }
}

uint8_t AskByteWithin(const char* prompt, int lo, int hi) {
    for (;;) {
        const uint8_t answer = static_cast<uint8_t>(AskNumber(prompt));
        if (answer >= lo && answer <= hi) return answer;
    }
}

void AskInputSource(int i, int j) {
    InputSource& source = Sources[i][j];
    source.SourceDevice = AskByteWithin("Enter device number: ", 0, MaxDevices);
    if (source.SourceDevice != 0) {
        if (Devices[source.SourceDevice].NumOutputs == 1)
            source.SourcePin = 1;
        else
            source.SourcePin = AskByteWithin("Enter pin number: ", 1, MaxPins);
    } else {
        source.SourcePin = AskByteWithin("Enter input number (0 for clock): ", 0, MaxCircuitInputs);
    }
}

void AskInputSources(int i) {
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j) {
        ConsoleWriteText("For input number ");
        ConsoleWriteNumber(j);
        ConsoleWriteText("  (If circuit input or clock enter 0)");
        ConsoleWriteLineEnd();
        AskInputSource(i, j);
    }
}

void AskCircuitOutput(int k) {
    ConsoleWriteText("For output ");
    ConsoleWriteNumber(k);
    ConsoleWriteLineEnd();
    OutputTap& tap = CircuitOutputs[k];
    // A circuit output reads a device's pin: device 0 would read outside
    // the device table, so it is refused as 101 is, and the question asked again.
    tap.Device = static_cast<uint8_t>(AskNumberWithin("Enter device number: ", 1, MaxDevices));
    tap.Pin = 1;
    if (Devices[tap.Device].Kind > KindInverter)
        tap.Pin = AskByteWithin("Enter pin number: ", 1, MaxPins);
}

namespace {

// The pin counts a device of this type gets, asking for the one its type
// does not fix: inputs for types 0..5, outputs for types above 10.
void AskPinCounts(Device& device) {
    const uint8_t type = device.Kind;
    device.NumInputs = 1;
    device.NumOutputs = 1;
    if (type == KindDFlipFlop || type == KindTFlipFlop) device.NumInputs = 2;
    if (type == KindSRFlipFlop || type == KindJKFlipFlop) device.NumInputs = 3;
    if (type >= KindDFlipFlop && type <= KindJKFlipFlop) device.NumOutputs = 2;
    if (type < KindInverter) device.NumInputs = AskByteWithin("Enter the number of Inputs: ", 0, MaxPins);
    if (type > KindJKFlipFlop) device.NumOutputs = AskByteWithin("Enter the number of Outputs: ", 0, MaxPins);
}

// Type, pin counts and the source of every input pin of device i.
void AskDevice(int i) {
    ConsoleWriteText("For device ");
    ConsoleWriteNumber(i);
    ConsoleWriteLineEnd();
    ConsoleWriteText("Types: 1-AND, 2-OR, 3-NAND, 4-NOR, 5-XOR, 6-INVERTER ");
    ConsoleWriteLineEnd();
    ConsoleWriteText("       7-D Flip Flop, 8-T Flip Flop, 9-SR Flip Flop, 10-JK Flip Flop");
    ConsoleWriteLineEnd();
    Devices[i].Kind = static_cast<uint8_t>(AskNumber("Enter the type of gate: "));
    AskPinCounts(Devices[i]);
    AskInputSources(i);
}

}  // namespace

void EnterNewCircuit() {
    ConsoleClearWindow();
    // Counts above a table's capacity are asked again; negative counts are
    // stored as typed and simply run no loop.
    CircuitInputCount = AskNumberWithin("Enter maximum number of circuit inputs: ", INT16_MIN, MaxCircuitInputs);
    CircuitOutputCount = AskNumberWithin("Enter maximum number of circuit outputs: ", INT16_MIN, MaxCircuitOutputs);
    DeviceCount = AskNumberWithin("Enter maximum number of devices: ", INT16_MIN, MaxDevices);
    for (int i = 1; i <= DeviceCount; ++i) AskDevice(i);
    if (CircuitOutputCount > 0) {
        ConsoleWriteText("Circuit Outputs ");
        ConsoleWriteLineEnd();
    }
    for (int k = 1; k <= CircuitOutputCount; ++k) AskCircuitOutput(k);
}
