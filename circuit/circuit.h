// SPDX-License-Identifier: MIT
// The circuit tables: the whole circuit and its simulated state, in fixed
// global tables that live for the whole run. Every command reads and writes
// them directly. Every table is indexed from 1; index 0 of each is unused.
#pragma once

#include <cstdint>

// Capacities of the tables.
constexpr int MaxDevices = 100;         // devices 1..100
constexpr int MaxPins = 8;              // input and output pins 1..8 per device
constexpr int MaxCircuitInputs = 100;   // circuit inputs 1..100
constexpr int MaxCircuitOutputs = 50;   // circuit outputs 1..50

// Device kinds (the Kind field). Any other code is stored but is no kind.
enum GateKind : uint8_t {
    KindAnd = 1,
    KindOr = 2,
    KindNand = 3,
    KindNor = 4,
    KindXor = 5,
    KindInverter = 6,
    KindDFlipFlop = 7,
    KindTFlipFlop = 8,
    KindSRFlipFlop = 9,
    KindJKFlipFlop = 10,
};

struct Device {
    uint8_t NumInputs;    // input pins in use, 1..NumInputs
    uint8_t NumOutputs;   // output pins the device offers
    uint8_t Kind;         // a GateKind code
};

// What drives one input pin: device d pin p (d >= 1), circuit input p
// (d = 0, p >= 1) or the clock (d = 0, p = 0).
struct InputSource {
    uint8_t SourceDevice;
    uint8_t SourcePin;
};

// The device output pin a circuit output shows; Device 0 ends the list
// for the outputs report and the Gates listing.
struct OutputTap {
    uint8_t Device;
    uint8_t Pin;
};

// Where the graphic view draws a device; X = 0 means not placed yet.
struct Position {
    int16_t X;
    int16_t Y;
};

extern Device Devices[MaxDevices + 1];                           // index 0 unused
extern InputSource Sources[MaxDevices + 1][MaxPins + 1];         // [device][pin], index 0 unused
extern uint8_t InputValues[MaxDevices + 1][MaxPins + 1];         // 0 or 1; index 0 unused
extern uint8_t OutputValues[MaxDevices + 1][MaxPins + 1];        // 0 or 1; index 0 unused
extern uint8_t CircuitInputValues[MaxCircuitInputs + 1];         // 0 or 1; index 0 unused
extern OutputTap CircuitOutputs[MaxCircuitOutputs + 1];          // index 0 unused
extern Position Positions[MaxDevices + 1];                       // index 0 unused

// Counts as stored (16-bit signed; the dialogues and files may set values
// outside the capacities, which every reader bounds with the helpers below).
extern int16_t DeviceCount;
extern int16_t CircuitInputCount;
extern int16_t CircuitOutputCount;

// Empties every circuit table and count, as a freshly started Korvane has
// them, and touches nothing else (no console, no CommandKey).
void ClearCircuitTables();
// Empties the whole circuit: every table entry and count to zero,
// CommandKey to a blank, and clears the current text window.
void ClearCircuit();

// Bounded views of the stored numbers, for every loop and index: the
// devices, circuit inputs and input pins that may be read. Inline: the
// engine calls them in its innermost loops.
inline int BoundedCount(int value, int capacity) { return value < 0 ? 0 : (value > capacity ? capacity : value); }
inline int DevicesInUse() { return BoundedCount(DeviceCount, MaxDevices); }
inline int CircuitInputsInUse() { return BoundedCount(CircuitInputCount, MaxCircuitInputs); }
inline int CircuitOutputsInUse() { return BoundedCount(CircuitOutputCount, MaxCircuitOutputs); }
inline bool IsDeviceNumber(int n) { return n >= 1 && n <= MaxDevices; }
inline bool IsPinNumber(int n) { return n >= 1 && n <= MaxPins; }
// NumInputs within 0..MaxPins; 0 for a number that is no device.
inline int InputPinsOf(int device) {
    return IsDeviceNumber(device) ? BoundedCount(Devices[device].NumInputs, MaxPins) : 0;
}
// OutputValues[device][pin], or 0 when the numbers lie outside the table.
inline uint8_t OutputValueAt(int device, int pin) {
    return (IsDeviceNumber(device) && IsPinNumber(pin)) ? OutputValues[device][pin] : 0;
}
