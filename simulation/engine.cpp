// The evaluation engine: one synchronous step per evaluate pass, the clock
// pulse, and the in-order pass of the truth table.
//
// Every loop runs over the devices and input pins in use as bounded by the
// helpers of shell/circuit.h, so a count or pin count above its capacity
// (from a file, say) never takes the engine outside the tables. A source
// that names no pin of the tables (a device above MaxDevices, a device pin
// outside 1..MaxPins, a circuit input above MaxCircuitInputs) reads as 0.
//
// These are the plain passes, as the rules read. Unless the reference path
// is chosen (ActiveEnginePath), the pass operations hand over at once to
// the same passes on the compiled form of the circuit (compiled_engine.h).
#include "simulation/engine.h"

#include "services/console.h"
#include "services/waveform.h"
#include "shell/circuit.h"
#include "simulation/compiled_engine.h"

namespace {

// The value of circuit input k, or 0 when k names no entry of the table.
uint8_t CircuitInputValueAt(int k) {
    return (k >= 1 && k <= MaxCircuitInputs) ? CircuitInputValues[k] : 0;
}

bool IsClockSource(const InputSource& source) { return source.SourceDevice == 0 && source.SourcePin == 0; }

bool IsCircuitInputSource(const InputSource& source) { return source.SourceDevice == 0 && source.SourcePin != 0; }

// The complement of a stored value: 1 for 0, 0 for anything else.
uint8_t Not(uint8_t value) { return value == 0 ? 1 : 0; }

// AND, OR, NAND, NOR: pins 1 and 2 always, then pins 3 up to NumInputs
// folded in order; NAND and NOR complement the result once at the end.
uint8_t FoldGate(int i, uint8_t kind) {
    const uint8_t* in = InputValues[i];
    const bool is_and = kind == KindAnd || kind == KindNand;
    bool q = is_and ? (in[1] != 0 && in[2] != 0) : (in[1] != 0 || in[2] != 0);
    const int pins = InputPinsOf(i);
    for (int j = 3; j <= pins; ++j) q = is_and ? (in[j] != 0 && q) : (in[j] != 0 || q);
    uint8_t result = q ? 1 : 0;
    if (kind == KindNand || kind == KindNor) result = Not(result);
    return result;
}

// The SR flip-flop's forbidden-state signal: six tones, 700 ms in all,
// ending in silence before the pass goes on.
void SoundForbiddenState() {
    static const struct {
        unsigned hz;
        unsigned ms;
    } tones[] = {{800, 100}, {1000, 100}, {800, 100}, {1000, 100}, {800, 100}, {1000, 200}};
    for (const auto& tone : tones) {
        ConsoleSound(tone.hz);
        ConsoleDelay(tone.ms);
    }
    ConsoleNoSound();
}

// The new Q of a flip-flop from its inputs and its present Q; level
// triggered: it acts only while its clock pin reads exactly 1.
uint8_t NextFlipFlopState(int i, uint8_t kind, uint8_t q) {
    const uint8_t* in = InputValues[i];
    switch (kind) {
    case KindDFlipFlop:
        return in[2] == 1 ? in[1] : q;
    case KindTFlipFlop:
        return (in[2] == 1 && in[1] == 1) ? Not(q) : q;
    case KindSRFlipFlop:
        if (in[3] != 1) return q;
        if (in[1] == 0 && in[2] == 1) return 0;
        if (in[1] == 1 && in[2] == 0) return 1;
        if (in[1] == 1 && in[2] == 1) SoundForbiddenState();
        return q;
    case KindJKFlipFlop:
        if (in[3] != 1) return q;
        if (in[1] == 0 && in[2] == 1) return 0;
        if (in[1] == 1 && in[2] == 0) return 1;
        if (in[1] == 1 && in[2] == 1) return Not(q);
        return q;
    default:
        return q;
    }
}

bool Compiled() { return ActiveEnginePath == EnginePath::Compiled; }

}  // namespace

EnginePath ActiveEnginePath = EnginePath::Compiled;

void ApplyCircuitInputs() {
    if (Compiled()) {
        CompiledApplyCircuitInputs();
        return;
    }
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
    if (kind >= KindAnd && kind <= KindNor)
        q = FoldGate(i, kind);
    else if (kind == KindXor)
        q = in[1] != in[2] ? 1 : 0;
    else if (kind == KindInverter)
        q = Not(in[1]);
    else if (kind >= KindDFlipFlop && kind <= KindJKFlipFlop)
        q = NextFlipFlopState(i, kind, q);
    // Any other code is no kind: Q keeps its value. Q-bar follows Q always.
    OutputValues[i][2] = Not(q);
}

void SetClockPins(int v) {
    NoteClockLevel(v);
    if (Compiled()) {
        CompiledSetClockPins(v);
        return;
    }
    const uint8_t level = v != 0 ? 1 : 0;
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        const int pins = InputPinsOf(i);
        for (int j = 1; j <= pins; ++j)
            if (IsClockSource(Sources[i][j])) InputValues[i][j] = level;
    }
}

void EvaluateCircuit() {
    if (Compiled()) {
        CompiledEvaluateCircuit();
    } else {
        ApplyCircuitInputs();
        const int devices = DevicesInUse();
        for (int i = 1; i <= devices; ++i) GatherDeviceInputs(i);
        for (int i = 1; i <= devices; ++i) EvaluateDevice(i);
    }
    NoteEvaluatePass();
}

// Both paths run the cycle through SetClockPins and EvaluateCircuit, so
// the waveform service sees each level and each pass.
void ClockCycle() {
    SetClockPins(1);
    EvaluateCircuit();
    SetClockPins(0);
    EvaluateCircuit();
}

void EvaluateInDeviceOrder() {
    if (Compiled()) {
        CompiledEvaluateInDeviceOrder();
        return;
    }
    ApplyCircuitInputs();
    const int devices = DevicesInUse();
    for (int i = 1; i <= devices; ++i) {
        GatherDeviceInputs(i);
        EvaluateDevice(i);
    }
}
