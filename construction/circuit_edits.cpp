// SPDX-License-Identifier: MIT
// The gate and circuit edits of the Alter menu.
#include "construction/circuit_edits.h"

#include "circuit/circuit.h"
#include "construction/new_circuit.h"
#include "services/console.h"

namespace {

constexpr const char* GateTypesLine = "Types: 1-AND, 2-OR, 3-NAND, 4-NOR, 5-XOR, 6-INVERTER ";
constexpr const char* ZeroForInputOrClock = "  (If circuit input or clock enter 0)";

void WriteLine(const char* text) {
    ConsoleWriteText(text);
    ConsoleWriteLineEnd();
}

// Writes text, the number and then tail, then a line end.
void WriteCountLine(const char* text, long number, const char* tail = "") {
    ConsoleWriteText(text);
    ConsoleWriteNumber(number);
    ConsoleWriteText(tail);
    ConsoleWriteLineEnd();
}

// A device number that indexes the tables: asked again outside 1..100.
int AskDeviceNumber(const char* prompt) { return AskNumberWithin(prompt, 1, MaxDevices); }

// The pin counts a type fixes, as the New dialogue gives them: one output,
// one input for the INVERTER, and the asked counts for the others.
void AskPinCountsOfNewDevice(int i) {
    Device& device = Devices[i];
    device.NumOutputs = 1;
    if (device.Kind == KindInverter) device.NumInputs = 1;
    if (device.Kind < KindInverter) device.NumInputs = AskByteWithin("Enter the number of Inputs: ", 0, MaxPins);
    // Above 6 only the outputs are asked: NumInputs keeps what entry i holds.
    if (device.Kind > KindInverter) device.NumOutputs = AskByteWithin("Enter the number of Outputs: ", 0, MaxPins);
}

}  // namespace

void AddGate() {
    if (DeviceCount >= MaxDevices) {
        WriteCountLine("The circuit already has ", MaxDevices, " devices: no device was added.");
        return;
    }
    if (DeviceCount < 0) {
        WriteLine("The device count is below 0: no device was added.");
        return;
    }
    const int i = ++DeviceCount;
    WriteCountLine("For device ", i);
    WriteLine(GateTypesLine);
    Devices[i].Kind = static_cast<uint8_t>(AskNumber("Enter the type of gate: "));
    AskPinCountsOfNewDevice(i);
    AskInputSources(i);
}

void ChangeGateType() {
    const int i = AskDeviceNumber("Enter device number. ");
    WriteCountLine("For device ", i);
    WriteLine(GateTypesLine);
    Device& device = Devices[i];
    device.Kind = static_cast<uint8_t>(AskNumber("Enter the type of gate: "));
    device.NumOutputs = 1;
    if (device.Kind == KindInverter) {
        device.NumInputs = 1;
        WriteLine("The number of inputs is now one.");
    }
}

void AddGateInput() {
    const int i = AskDeviceNumber("Enter the device number: ");
    Device& device = Devices[i];
    if (device.NumInputs >= MaxPins) {
        ConsoleWriteText("Device ");
        ConsoleWriteNumber(i);
        WriteCountLine(" already has ", device.NumInputs, " inputs: no input was added.");
        return;
    }
    const int j = ++device.NumInputs;
    WriteCountLine("There is now ", j, " inputs.");
    // No line end: AskInputSource's first prompt follows on the same line.
    ConsoleWriteText("For new input number ");
    ConsoleWriteNumber(j);
    ConsoleWriteText(ZeroForInputOrClock);
    AskInputSource(i, j);
}

void ChangeGateInput() {
    const int i = AskDeviceNumber("Enter device number whose input will be changed. ");
    int j = 0;
    while (!IsPinNumber(j)) {
        WriteCountLine("For device ", i, " enter input number to be changed: ");
        j = ConsoleReadNumber();
    }
    InputSource& source = Sources[i][j];
    source.SourceDevice = AskByteWithin("Enter device number for changed input. ", 0, MaxDevices);
    // A device source names one of its output pins; device 0 a circuit
    // input, or 0 for the clock.
    if (source.SourceDevice != 0)
        source.SourcePin = AskByteWithin("Enter pin number for changed input. ", 1, MaxPins);
    else
        source.SourcePin = AskByteWithin("Enter pin number for changed input. ", 0, MaxCircuitInputs);
}

void MoveGate() {
    const int i = AskDeviceNumber("Enter device number to be moved. ");
    Position& position = Positions[i];
    WriteCountLine("The old X coordinate is: ", position.X);
    ConsoleWriteText("Enter the NEW X coordinate :");
    position.X = ConsoleReadNumber();
    WriteCountLine("The old Y coordinate is: ", position.Y);
    ConsoleWriteText("Enter the NEW Y coordinate :");
    position.Y = ConsoleReadNumber();
}

void AddCircuitInput() {
    if (CircuitInputCount >= MaxCircuitInputs) {
        WriteCountLine("The circuit already has ", MaxCircuitInputs, " circuit inputs: none was added.");
        return;
    }
    WriteCountLine("There were ", CircuitInputCount, " circuit inputs.");
    ++CircuitInputCount;
    WriteCountLine("There are now ", CircuitInputCount, " circuit inputs.");
}

void AddCircuitOutput() {
    if (CircuitOutputCount >= MaxCircuitOutputs) {
        WriteCountLine("The circuit already has ", MaxCircuitOutputs, " circuit outputs: none was added.");
        return;
    }
    if (CircuitOutputCount < 0) {
        WriteLine("The circuit output count is below 0: no output was added.");
        return;
    }
    WriteCountLine("There were ", CircuitOutputCount, " circuit outputs.");
    AskCircuitOutput(++CircuitOutputCount);
}

void DeleteCircuitOutput() { WriteLine("Circuit Outputs "); }
