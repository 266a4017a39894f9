// The fast passes: runs of pin copies from the compiled form, gates
// computed from their eight input bytes at once, everything else by the
// engine's own EvaluateDevice.
#include "simulation/compiled_engine.h"

#include <cstring>

#include "simulation/compiled_circuit.h"
#include "simulation/engine.h"

namespace {

void CopyPins(const PinCopy* copies, int count) {
    for (int n = 0; n < count; ++n) *copies[n].to = *copies[n].from;
}

void WriteClockPins(const CompiledCircuit& circuit, int v) {
    const uint8_t level = v != 0 ? 1 : 0;
    for (int n = 0; n < circuit.clock_pin_count; ++n) *circuit.clock_pins[n] = level;
}

// 0x80 in every byte of word that is not 0.
uint64_t NonZeroBytes(uint64_t word) {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return (((word & low7) + low7) | word) & 0x8080808080808080ULL;
}

// Device i by its compiled op: a gate from input pins 1..8 read as one
// word, as the engine folds them (a pin counts as true when it is not 0);
// any other device by the engine itself. Q-bar is the complement of Q.
void ComputeDevice(const CompiledCircuit& circuit, int i) {
    const CompiledDevice& device = circuit.device[i];
    const uint8_t* in = InputValues[i];
    uint8_t q;
    switch (device.op) {
    case CompiledOp::ByEngine:
        EvaluateDevice(i);
        return;
    case CompiledOp::Xor:
        q = in[1] != in[2] ? 1 : 0;
        break;
    case CompiledOp::Inverter:
        q = in[1] == 0 ? 1 : 0;
        break;
    default: {
        uint64_t pins;
        std::memcpy(&pins, &in[1], sizeof pins);
        const uint64_t true_pins = NonZeroBytes(pins) & device.fold_mask;
        const bool is_and = device.op == CompiledOp::And || device.op == CompiledOp::Nand;
        const bool folded = is_and ? true_pins == device.fold_mask : true_pins != 0;
        const bool inverted = device.op == CompiledOp::Nand || device.op == CompiledOp::Nor;
        q = folded != inverted ? 1 : 0;
    }
    }
    OutputValues[i][1] = q;
    OutputValues[i][2] = q ^ 1;
}

void EvaluatePass(const CompiledCircuit& circuit) {
    CopyPins(circuit.input_pins, circuit.input_pin_count);
    CopyPins(circuit.device_pins, circuit.device_pin_count);
    for (int i = 1; i <= circuit.devices; ++i) ComputeDevice(circuit, i);
}

void InDeviceOrderPass(const CompiledCircuit& circuit) {
    CopyPins(circuit.input_pins, circuit.input_pin_count);
    for (int i = 1; i <= circuit.devices; ++i) {
        const CompiledDevice& device = circuit.device[i];
        CopyPins(circuit.device_pins + device.first_copy, device.end_copy - device.first_copy);
        ComputeDevice(circuit, i);
    }
}

}  // namespace

void CompiledApplyCircuitInputs() {
    const CompiledCircuit& circuit = CurrentCompiledCircuit();
    CopyPins(circuit.input_pins, circuit.input_pin_count);
}

void CompiledSetClockPins(int v) { WriteClockPins(CurrentCompiledCircuit(), v); }

void CompiledEvaluateCircuit() { EvaluatePass(CurrentCompiledCircuit()); }

void CompiledClockCycle() {
    const CompiledCircuit& circuit = CurrentCompiledCircuit();
    WriteClockPins(circuit, 1);
    EvaluatePass(circuit);
    WriteClockPins(circuit, 0);
    EvaluatePass(circuit);
}

void CompiledEvaluateInDeviceOrder() { InDeviceOrderPass(CurrentCompiledCircuit()); }

void CompiledTruthTableRowPasses() {
    const CompiledCircuit& circuit = CurrentCompiledCircuit();
    WriteClockPins(circuit, 1);
    EvaluatePass(circuit);
    WriteClockPins(circuit, 0);
    InDeviceOrderPass(circuit);
}
