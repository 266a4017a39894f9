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

// Bit j - 1 set for each input pin j of device i that is not 0, from the
// eight pins read as one word: for the pass that gathers every device
// before it computes any, whose pin writes have settled by then.
unsigned TruePinsOfWord(const uint8_t* in) {
    uint64_t word;
    std::memcpy(&word, &in[1], sizeof word);
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t high = (((word & low7) + low7) | word) & 0x8080808080808080ULL;
    return static_cast<unsigned>((high * 0x0002040810204081ULL) >> 56);
}

// The same from eight loads of one byte: for the pass in device order,
// which computes a device right after writing its pins, where a wider load
// would wait for those writes.
unsigned TruePinsOfBytes(const uint8_t* in) {
    return unsigned{in[1] != 0} | unsigned{in[2] != 0} << 1 | unsigned{in[3] != 0} << 2 | unsigned{in[4] != 0} << 3 |
           unsigned{in[5] != 0} << 4 | unsigned{in[6] != 0} << 5 | unsigned{in[7] != 0} << 6 | unsigned{in[8] != 0} << 7;
}

// Device i by its compiled op, as the engine computes it, from its true
// pins; Q-bar is the complement of Q.
void ComputeGate(const CompiledDevice& device, int i, unsigned true_pins) {
    const uint8_t* in = InputValues[i];
    const unsigned read = true_pins & device.fold_pins;
    bool q = device.needs_all ? read == device.fold_pins : read != 0;
    q = q != device.complemented;
    if (device.is_xor) q = in[1] != in[2];
    OutputValues[i][1] = q ? 1 : 0;
    OutputValues[i][2] = q ? 0 : 1;
}

void EvaluatePass(const CompiledCircuit& circuit) {
    CopyPins(circuit.input_pins, circuit.input_pin_count);
    CopyPins(circuit.device_pins, circuit.device_pin_count);
    for (int i = 1; i <= circuit.devices; ++i) {
        const CompiledDevice& device = circuit.device[i];
        if (device.by_engine)
            EvaluateDevice(i);
        else
            ComputeGate(device, i, TruePinsOfWord(InputValues[i]));
    }
}

void InDeviceOrderPass(const CompiledCircuit& circuit) {
    CopyPins(circuit.input_pins, circuit.input_pin_count);
    for (int i = 1; i <= circuit.devices; ++i) {
        const CompiledDevice& device = circuit.device[i];
        CopyPins(circuit.device_pins + device.first_copy, device.end_copy - device.first_copy);
        if (device.by_engine)
            EvaluateDevice(i);
        else
            ComputeGate(device, i, TruePinsOfBytes(InputValues[i]));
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
