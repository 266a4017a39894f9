// The fast passes: runs of pin copies from the compiled form, gates folded
// from their true pins, the D, T and JK flip-flops stepped by the engine's
// rules, the SR flip-flop and codes of no kind by the engine's own
// EvaluateDevice.
#include "simulation/compiled_engine.h"

#include <bit>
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

// A gate's new Q from its true pins, as GatherAndFold folds them.
bool FoldGate(const CompiledDevice& device, const uint8_t* in, unsigned true_pins) {
    if (device.is_xor) return in[1] != in[2];
    const unsigned read = true_pins & device.fold_pins;
    const bool q = device.needs_all ? read == device.fold_pins : read != 0;
    return q != device.complemented;
}

// The words of pins of the synchronous pass, as its gathering stage
// leaves them for its computing stage: pin j of device i in byte lane
// j - 1 of PinWords[i]. Index 0 unused.
static_assert(std::endian::native == std::endian::little, "pin words put pin 1 in the lowest byte");
uint64_t PinWords[MaxDevices + 1];

// Gathers every device of window W (CompiledCircuit::window_device): its
// W cells read into its word, the word kept in PinWords and written back
// into its pins 1..W.
template <int W>
void GatherWindows(const CompiledCircuit& circuit) {
    const uint8_t* const devices = circuit.window_device;
    const uint8_t* const* cells = circuit.window_cells + circuit.window_cell_begin[W];
    const int end = circuit.window_begin[W + 1];
    for (int n = circuit.window_begin[W]; n != end; ++n, cells += W) {
        const int i = devices[n];
        uint64_t word = 0;
        for (int k = 0; k < W; ++k) word |= uint64_t{*cells[k]} << (8 * k);
        PinWords[i] = word;
        std::memcpy(&InputValues[i][1], &word, W);
    }
}

// The gathering stage of the synchronous pass: every device's pins from
// the outputs as they stand before the pass, window size by window size.
void GatherAllWindows(const CompiledCircuit& circuit) {
    GatherWindows<1>(circuit);
    GatherWindows<2>(circuit);
    GatherWindows<3>(circuit);
    GatherWindows<4>(circuit);
    GatherWindows<5>(circuit);
    GatherWindows<6>(circuit);
    GatherWindows<7>(circuit);
    GatherWindows<8>(circuit);
}

// Q and Q-bar of device i from a gate's Q, in one store.
void StoreGateOutputs(int i, bool q) {
    const uint16_t outputs = q ? 0x0001 : 0x0100;
    std::memcpy(&OutputValues[i][1], &outputs, sizeof outputs);
}

// A gate's Q from its word and the lanes it reads, as the engine folds
// them (a pin counts as true when it is not 0; XOR compares pins 1 and 2
// as they are).
template <StepClass C>
bool GateQ(uint64_t word, uint64_t lanes) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    if constexpr (C == StepAnd || C == StepNand) {
        const uint64_t read = word | ~lanes;   // the lanes not read count as true
        const bool some_false = ((read - ones) & ~read & highs) != 0;
        return C == StepAnd ? !some_false : some_false;
    } else if constexpr (C == StepXor) {
        return ((word ^ (word >> 8)) & 0xFF) != 0;
    } else {
        const bool some_true = (word & lanes) != 0;
        return C == StepOr ? some_true : !some_true;   // NOR, and the INVERTER as a NOR of pin 1
    }
}

// Computes every gate of class C from its word.
template <StepClass C>
void StepGates(const CompiledCircuit& circuit) {
    const WordStep* const end = circuit.steps + circuit.step_begin[C + 1];
    for (const WordStep* step = circuit.steps + circuit.step_begin[C]; step != end; ++step)
        StoreGateOutputs(step->device, GateQ<C>(PinWords[step->device], step->lanes));
}

// Steps every flip-flop of class C (D, T or JK) from its word, as
// StepFlipFlop does from its pins.
template <StepClass C>
void StepFlipFlops(const CompiledCircuit& circuit) {
    const WordStep* const end = circuit.steps + circuit.step_begin[C + 1];
    for (const WordStep* step = circuit.steps + circuit.step_begin[C]; step != end; ++step) {
        const int i = step->device;
        const uint64_t word = PinWords[i];
        const uint8_t in1 = word & 0xFF, in2 = (word >> 8) & 0xFF, in3 = (word >> 16) & 0xFF;
        uint8_t q = OutputValues[i][1];
        if constexpr (C == StepDFlipFlop) {
            if (in2 == 1) q = in1;
        } else if constexpr (C == StepTFlipFlop) {
            if (in2 == 1 && in1 == 1) q = q == 0 ? 1 : 0;
        } else if (in3 == 1) {
            if (in1 == 0 && in2 == 1) q = 0;
            else if (in1 == 1 && in2 == 0) q = 1;
            else if (in1 == 1 && in2 == 1) q = q == 0 ? 1 : 0;
        }
        OutputValues[i][1] = q;
        OutputValues[i][2] = q == 0 ? 1 : 0;
    }
}

// The computing stage of the synchronous pass: class by class, each
// device from its word or, for the engine's devices, by EvaluateDevice in
// device order last, so the SR signals sound in the engine's order.
void StepAllDevices(const CompiledCircuit& circuit) {
    StepGates<StepAnd>(circuit);
    StepGates<StepNand>(circuit);
    StepGates<StepOr>(circuit);
    StepGates<StepNor>(circuit);
    StepGates<StepInverter>(circuit);
    StepGates<StepXor>(circuit);
    StepFlipFlops<StepDFlipFlop>(circuit);
    StepFlipFlops<StepTFlipFlop>(circuit);
    StepFlipFlops<StepJKFlipFlop>(circuit);
    const WordStep* const end = circuit.steps + circuit.step_begin[StepEngine + 1];
    for (const WordStep* step = circuit.steps + circuit.step_begin[StepEngine]; step != end; ++step)
        EvaluateDevice(step->device);
}

// The synchronous pass: every device's pins gathered from the outputs as
// they stood before the pass, then every device computed. The order
// within each stage does not matter: gathering writes only pins and reads
// no pin but the device's own, computing writes only the device's own
// outputs and reads no output but its own Q.
void EvaluatePass(const CompiledCircuit& circuit) {
    GatherAllWindows(circuit);
    StepAllDevices(circuit);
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
