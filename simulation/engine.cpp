// SPDX-License-Identifier: MIT
// The evaluation engine's reference passes, as the rules read.
//
// Every loop runs over the devices and input pins in use as bounded by the
// helpers of circuit/circuit.h, so a count or pin count above its capacity
// (from a file, say) never takes the engine outside the tables. A source
// that names no pin of the tables (a device above MaxDevices, a device pin
// outside 1..MaxPins, a circuit input above MaxCircuitInputs) reads as 0.
#include "simulation/engine.h"

#include "circuit/circuit.h"
#include "services/waveform.h"
#include "simulation/device_rules.h"
#include "simulation/forbidden_signal.h"

namespace {

// The value of circuit input k, or 0 when k names no entry of the table.
uint8_t CircuitInputValueAt(int k) {
    return (k >= 1 && k <= MaxCircuitInputs) ? CircuitInputValues[k] : 0;
}

bool IsClockSource(const InputSource& source) { return source.SourceDevice == 0 && source.SourcePin == 0; }

bool IsCircuitInputSource(const InputSource& source) { return source.SourceDevice == 0 && source.SourcePin != 0; }

}  // namespace

void ApplyCircuitInputs() {
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        const int pins = InputPinsOf(i);
        for (int j = 1; j <= pins; ++j)
            if (IsCircuitInputSource(Sources[i][j])) InputValues[i][j] = CircuitInputValueAt(Sources[i][j].SourcePin);
    }
}

void GatherDeviceInputs(int i) {
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j) {
        const InputSource& source = Sources[i][j];
        if (source.SourceDevice != 0) InputValues[i][j] = OutputValueAt(source.SourceDevice, source.SourcePin);
    }
}

void EvaluateDevice(int i) {
    if (!IsDeviceNumber(i)) return;
    const uint8_t kind = Devices[i].Kind;
    const uint8_t* in = InputValues[i];
    uint8_t& q = OutputValues[i][1];
    if (SoundsForbiddenState(kind, in)) SoundForbiddenState();
    q = DeviceQ(kind, in, InputPinsOf(i), q);
    OutputValues[i][2] = ByteLogic::Not(q);
}

void SetClockPins(int v) {
    NoteClockLevel(v);
    const uint8_t level = v != 0 ? 1 : 0;
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        const int pins = InputPinsOf(i);
        for (int j = 1; j <= pins; ++j)
            if (IsClockSource(Sources[i][j])) InputValues[i][j] = level;
    }
}

void EvaluateCircuit() {
    ApplyCircuitInputs();
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) GatherDeviceInputs(i);
    for (int i = 1; i <= devices; ++i) EvaluateDevice(i);
    NoteEvaluatePass();
}

// The cycle runs through SetClockPins and EvaluateCircuit, so the
// waveform service sees each level and each pass.
void ClockCycle() {
    SetClockPins(1);
    EvaluateCircuit();
    SetClockPins(0);
    EvaluateCircuit();
}

void EvaluateInDeviceOrder() {
    ApplyCircuitInputs();
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        GatherDeviceInputs(i);
        EvaluateDevice(i);
    }
}
