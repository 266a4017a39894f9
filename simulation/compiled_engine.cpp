// The fast passes: runs of pin copies from the compiled form, gates folded
// from their true pins, the D, T and JK flip-flops stepped by the engine's
// rules, the SR flip-flop and codes of no kind by the engine's own
// EvaluateDevice.
#include "simulation/compiled_engine.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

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

// A window's pins as gathered: each pin's value, and all of them in one
// word, pin k + 1 in byte lane k.
static_assert(std::endian::native == std::endian::little, "a word of pins holds pin 1 in its lowest byte");
template <int W>
struct WindowPins {
    uint8_t pin[W];
    uint64_t word;
};

// Reads the W cells of a window.
template <int W>
WindowPins<W> GatherWindow(const uint8_t* const* cells) {
    WindowPins<W> pins{};
    for (int k = 0; k < W; ++k) {
        pins.pin[k] = cells[k][0];
        pins.word |= uint64_t{pins.pin[k]} << (8 * k);
    }
    return pins;
}

// Whether all W pins are not 0: for a few, whether their product is (at
// most 255 to the fourth, which 32 bits hold); else by the borrow of each
// lane of the word (the lanes past W count as true).
template <int W>
bool AllPinsTrue(const WindowPins<W>& pins) {
    if constexpr (W <= 4) {
        uint32_t product = 1;
        for (int k = 0; k < W; ++k) product *= pins.pin[k];   // no branch: the pins vary row by row
        return product != 0;
    } else {
        constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        const uint64_t read = W == 8 ? pins.word : pins.word | ~((uint64_t{1} << (8 * W)) - 1);
        return ((read - ones) & ~read & highs) == 0;
    }
}

// A gate's Q before the complement that NAND, NOR and the INVERTER take,
// from its window of W pins, as the engine folds them (a pin counts as
// true when it is not 0): AND and NAND need all W, OR and NOR any, the
// INVERTER pin 1; XOR compares pins 1 and 2 as they are.
template <StepClass C, int W>
bool UncomplementedQ(const WindowPins<W>& pins) {
    if constexpr (C == StepAnd || C == StepNand) return AllPinsTrue<W>(pins);
    else if constexpr (C == StepXor && W >= 2) return pins.pin[0] != pins.pin[1];
    else if constexpr (C == StepXor) return false;   // no XOR has a window of 1: it reads pins 1 and 2 whatever NumInputs says
    else if constexpr (C == StepInverter) return pins.pin[0] != 0;
    else return pins.word != 0;
}

// Pin 1 of the row at offset `row` of a table by device and pin: the
// offset of device i's row is i * (MaxPins + 1).
uint8_t* PinsOfRow(uint8_t (&table)[MaxDevices + 1][MaxPins + 1], int row) {
    return reinterpret_cast<uint8_t*>(table) + row + 1;
}

// Q and Q-bar of the device of row `row`, in one store, from the gate's Q
// before its complement.
template <StepClass C>
void StoreGateOutputs(int row, bool uncomplemented) {
    constexpr bool complemented = C == StepNand || C == StepNor || C == StepInverter;
    // Q in the low byte, Q-bar in the high; by the uncomplemented Q.
    static constexpr uint16_t outputs[2] = {complemented ? uint16_t{0x0001} : uint16_t{0x0100},
                                            complemented ? uint16_t{0x0100} : uint16_t{0x0001}};
    std::memcpy(PinsOfRow(OutputValues, row), &outputs[uncomplemented], sizeof outputs[0]);
}

// Steps the D, T or JK flip-flop of row `row` from its word as
// StepFlipFlop does from its pins.
template <StepClass C>
void StepFlipFlopWord(int row, uint64_t word) {
    const uint8_t in1 = word & 0xFF, in2 = (word >> 8) & 0xFF;
    uint8_t* const outputs = PinsOfRow(OutputValues, row);
    uint8_t q = outputs[0];
    if constexpr (C == StepDFlipFlop) {
        if (in2 == 1) q = in1;
    } else if constexpr (C == StepTFlipFlop) {
        if (in2 == 1 && in1 == 1) q = q == 0 ? 1 : 0;
    } else if (((word >> 16) & 0xFF) == 1) {
        if (in1 == 0 && in2 == 1) q = 0;
        else if (in1 == 1 && in2 == 0) q = 1;
        else if (in1 == 1 && in2 == 1) q = q == 0 ? 1 : 0;
    }
    outputs[0] = q;
    outputs[1] = q == 0 ? 1 : 0;
}

// Gathers and computes every device of window W and class C: its W cells
// read into its word, the word written into its pins 1..W, and the device
// computed from it (the engine's devices later, by StepEngineDevices).
template <StepClass C, int W>
void StepGroup(const CompiledCircuit& circuit) {
    const int g = WindowGroup(W, C);
    const DeviceWindow* const end = circuit.windows + circuit.group_begin[g + 1];
    for (const DeviceWindow* window = circuit.windows + circuit.group_begin[g]; window != end; ++window) {
        const int row = window->row;
        const WindowPins<W> pins = GatherWindow<W>(window->cell);
        std::memcpy(PinsOfRow(InputValues, row), &pins.word, W);
        if constexpr (C <= StepXor) StoreGateOutputs<C>(row, UncomplementedQ<C, W>(pins));
        else if constexpr (C != StepEngine) StepFlipFlopWord<C>(row, pins.word);
    }
}

// The steps of the groups, by group number (see WindowGroup).
using GroupStep = void (*)(const CompiledCircuit&);
template <size_t... G>
constexpr std::array<GroupStep, sizeof...(G)> MakeGroupSteps(std::index_sequence<G...>) {
    return {StepGroup<static_cast<StepClass>(G % StepClassCount), static_cast<int>(G / StepClassCount) + 1>...};
}
constexpr std::array<GroupStep, WindowGroupCount> GroupSteps = MakeGroupSteps(std::make_index_sequence<WindowGroupCount>());

// The SR flip-flops and codes of no kind, by the engine, in device order,
// so the SR signals sound in the engine's order.
void StepEngineDevices(const CompiledCircuit& circuit) {
    for (int n = 0; n < circuit.engine_device_count; ++n) EvaluateDevice(circuit.engine_devices[n]);
}

// The synchronous pass: the outputs as they stand kept in
// OutputsBeforePass for the windows to read, then every device gathered
// and computed, group by group (those that hold devices). The order does not matter: a device's
// window reads no pin but its own and no output but those kept, and
// computing a device writes only its own pins and outputs and reads no
// output but its own Q.
void EvaluatePass(const CompiledCircuit& circuit) {
    if (circuit.rows_before > 0)
        std::memcpy(&OutputsBeforePass[1], &OutputValues[1], sizeof OutputValues[0] * circuit.rows_before);
    for (int n = 0; n < circuit.used_group_count; ++n) GroupSteps[circuit.used_groups[n]](circuit);
    StepEngineDevices(circuit);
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

void CompiledEvaluateInDeviceOrder() { InDeviceOrderPass(CurrentCompiledCircuit()); }

void CompiledTruthTableRowPasses() {
    const CompiledCircuit& circuit = CurrentCompiledCircuit();
    WriteClockPins(circuit, 1);
    EvaluatePass(circuit);
    WriteClockPins(circuit, 0);
    InDeviceOrderPass(circuit);
}
