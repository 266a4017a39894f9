// The fast passes: runs of pin copies from the compiled form, gates folded
// from their true pins, the D, T and JK flip-flops stepped by the engine's
// rules, the SR flip-flop and codes of no kind by the engine's own
// EvaluateDevice.
#include "simulation/compiled_engine.h"

#include <cstring>

#include "shell/circuit.h"
#include "simulation/compiled_circuit.h"
#include "simulation/engine.h"

namespace {

void CopyPins(const PinCopy* copies, int count) {
    for (const PinCopy* copy = copies; copy != copies + count; ++copy) {
        uint8_t* const to = copy->to;
        *to = *copy->from;
    }
}

void WriteClockPins(const CompiledCircuit& circuit, int v) {
    const uint8_t level = v != 0 ? 1 : 0;
    uint8_t* const* const end = circuit.clock_pins + circuit.clock_pin_count;
    for (uint8_t* const* pin = circuit.clock_pins; pin != end; ++pin) **pin = level;
}

// Bit j - 1 set for each of the pins j of `pins` (a mask) of device i that
// is not 0, read a byte at a time from InputValues.
unsigned TruePinsOf(const uint8_t* in, unsigned pins) {
    unsigned result = 0;
    for (int j = 1; j <= MaxPins; ++j)
        if ((pins >> (j - 1)) & 1) result |= unsigned{in[j] != 0} << (j - 1);
    return result;
}

bool FoldGate(const CompiledDevice& device, const uint8_t* in, unsigned true_pins);

// Gathers device i's pins from circuit inputs and devices and, for a gate,
// computes its new Q from them, as the engine folds them (a pin counts as
// true when it is not 0); XOR compares pins 1 and 2 as they are. The pins
// the copies write are folded as they are copied. Returns the new Q, or
// nothing of use for a device the engine computes itself.
// (What the loop needs is read into locals first: a store through a byte
// pointer could change anything, as far as the compiler knows.)
bool GatherAndFold(const CompiledCircuit& circuit, const CompiledDevice& device, int i) {
    const CompiledDevice op = device;
    const uint8_t* in = InputValues[i];
    unsigned true_pins = 0;
    const PinCopy* const end = circuit.device_pins + op.end_copy;
    for (const PinCopy* copy = circuit.device_pins + op.first_copy; copy != end; ++copy) {
        uint8_t* const to = copy->to;
        const uint8_t value = *copy->from;
        *to = value;
        true_pins |= unsigned{value != 0} << (to - &in[1]);
    }
    if (op.held_pins) true_pins |= TruePinsOf(in, op.held_pins);
    return FoldGate(op, in, true_pins);
}

// Steps a D, T or JK flip-flop as the engine does (level triggered: only
// while its clock pin reads exactly 1) and returns true; false for any
// other device, which the engine steps itself.
bool StepFlipFlop(uint8_t kind, int i) {
    const uint8_t* in = InputValues[i];
    uint8_t& q = OutputValues[i][1];
    switch (kind) {
    case KindDFlipFlop:
        if (in[2] == 1) q = in[1];
        break;
    case KindTFlipFlop:
        if (in[2] == 1 && in[1] == 1) q = q == 0 ? 1 : 0;
        break;
    case KindJKFlipFlop:
        if (in[3] != 1) break;
        if (in[1] == 0 && in[2] == 1) q = 0;
        else if (in[1] == 1 && in[2] == 0) q = 1;
        else if (in[1] == 1 && in[2] == 1) q = q == 0 ? 1 : 0;
        break;
    default:
        return false;
    }
    OutputValues[i][2] = q == 0 ? 1 : 0;
    return true;
}

// A device that is no gate, by the passes or by the engine.
void StepByEngine(uint8_t kind, int i) {
    if (!StepFlipFlop(kind, i)) EvaluateDevice(i);
}

void SetOutputs(int i, bool q) {
    OutputValues[i][1] = q ? 1 : 0;
    OutputValues[i][2] = q ? 0 : 1;
}

// Bit j - 1 set for each input pin j of device i that is not 0, from the
// eight pins read as one word: for the synchronous pass, which gathers
// every device before it computes any, so that the pin writes have
// settled by then.
unsigned TruePinsOfWord(const uint8_t* in) {
    uint64_t word;
    std::memcpy(&word, &in[1], sizeof word);
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t high = (((word & low7) + low7) | word) & 0x8080808080808080ULL;
    return static_cast<unsigned>((high * 0x0002040810204081ULL) >> 56);
}

// A gate's new Q from its true pins, as GatherAndFold folds them.
bool FoldGate(const CompiledDevice& device, const uint8_t* in, unsigned true_pins) {
    if (device.is_xor) return in[1] != in[2];
    const unsigned read = true_pins & device.fold_pins;
    const bool q = device.needs_all ? read == device.fold_pins : read != 0;
    return q != device.complemented;
}

// The synchronous pass: every device's pins gathered from the outputs as
// they stood before the pass, in one run of copies, then every device
// computed.
void EvaluatePass(const CompiledCircuit& circuit) {
    CopyPins(circuit.device_pins, circuit.device_pin_count);
    const int devices = circuit.devices;
    for (int i = 1; i <= devices; ++i) {
        const CompiledDevice& device = circuit.device[i];
        if (device.by_engine)
            StepByEngine(device.kind, i);
        else
            SetOutputs(i, FoldGate(device, InputValues[i], TruePinsOfWord(InputValues[i])));
    }
}

// The pass in device order: each device gathered, its gate folded as the
// pins are copied, and computed at once.
void InDeviceOrderPass(const CompiledCircuit& circuit) {
    const int devices = circuit.devices;
    for (int i = 1; i <= devices; ++i) {
        const CompiledDevice& device = circuit.device[i];
        const bool q = GatherAndFold(circuit, device, i);
        if (device.by_engine)
            StepByEngine(device.kind, i);
        else
            SetOutputs(i, q);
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
