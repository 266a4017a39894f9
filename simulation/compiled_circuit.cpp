// Builds the compiled form of the circuit and keeps it in step with the
// tables: a write the writers announced (WiringChanges) or a new
// DeviceCount rebuilds it before the next pass; checked builds also compare
// the tables with the copy it was built from and stop on a write that was
// not announced.
#include "simulation/compiled_circuit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The cell that a source naming no cell of the tables reads.
const uint8_t ZeroCell = 0;

CompiledCircuit Compiled;

// What the form was built from: the count of wiring writes and DeviceCount
// it saw, and (for the cross-check of checked builds) a copy of the devices
// and sources; index 0 unused. Aligned as the compiler aligns the tables
// themselves, so that the comparisons below, which start at index 0
// (unused, and the same in both) for that, read whole aligned blocks.
struct BuiltFrom {
    bool valid;
    uint32_t wiring_changes;
    int16_t device_count;
    alignas(32) Device devices[MaxDevices + 1];
    alignas(32) InputSource sources[MaxDevices + 1][MaxPins + 1];
};
BuiltFrom Seen;

// Whether a writer of the tables said so (or DeviceCount moved) since the
// form was built.
bool WiringChangedSinceBuilt() {
    return !Seen.valid || Seen.wiring_changes != WiringChanges || Seen.device_count != DeviceCount;
}

#ifdef KORVANE_CHECK_WIRING
// Whether a device or source in use differs from the copy the form was
// built from.
bool TablesDifferFromBuilt() {
    const int devices = DevicesInUse();
    if (devices == 0) return false;
    return std::memcmp(Seen.devices, Devices, sizeof(Device) * (devices + 1)) != 0 ||
           std::memcmp(Seen.sources, Sources, sizeof(Sources[0]) * (devices + 1)) != 0;
}

// A write to the tables that did not call NoteWiringChanged: the form
// would run the old circuit. Checked builds (Debug, the sanitizers, the
// fuzz targets) stop at once on it, naming the fault.
void CheckNoUnsaidWrite() {
    if (TablesDifferFromBuilt()) {
        std::fputs("korvane: Devices or Sources were written without NoteWiringChanged\n", stderr);
        std::abort();
    }
}
#else
void CheckNoUnsaidWrite() {}
#endif

void RememberTables() {
    Seen.valid = true;
    Seen.wiring_changes = WiringChanges;
    Seen.device_count = DeviceCount;
#ifdef KORVANE_CHECK_WIRING
    std::memcpy(Seen.devices, Devices, sizeof Devices);
    std::memcpy(Seen.sources, Sources, sizeof Sources);
#endif
}

const uint8_t* CircuitInputCell(int k) {
    return (k >= 1 && k <= MaxCircuitInputs) ? &CircuitInputValues[k] : &ZeroCell;
}

const uint8_t* OutputCell(int device, int pin) {
    return (IsDeviceNumber(device) && IsPinNumber(pin)) ? &OutputValues[device][pin] : &ZeroCell;
}

// Pins 1 and 2, and 3 up to the pins in use: the pins a fold reads.
uint8_t FoldPins(int pins) {
    const int last = pins > 2 ? pins : 2;
    return static_cast<uint8_t>((1u << last) - 1);
}

// The op of device i from its kind and pin count.
void CompileOp(int i, CompiledDevice* device) {
    const uint8_t kind = Devices[i].Kind;
    *device = {};
    device->kind = kind;
    if (kind >= KindAnd && kind <= KindNor) {
        device->fold_pins = FoldPins(InputPinsOf(i));
        device->needs_all = kind == KindAnd || kind == KindNand;
        device->complemented = kind == KindNand || kind == KindNor;
    } else if (kind == KindInverter) {
        device->fold_pins = 1;
        device->complemented = true;
    } else if (kind == KindXor) {
        device->is_xor = true;
    } else {
        device->by_engine = true;
    }
}

// Sorts device i's pins in use into the three lists.
void CompilePins(int i) {
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j) {
        const InputSource& source = Sources[i][j];
        uint8_t* pin = &InputValues[i][j];
        if (source.SourceDevice != 0) {
            Compiled.device_pins[Compiled.device_pin_count++] = {pin, OutputCell(source.SourceDevice, source.SourcePin)};
        } else if (source.SourcePin != 0) {
            const PinCopy copy = {pin, CircuitInputCell(source.SourcePin)};
            Compiled.input_pins[Compiled.input_pin_count++] = copy;
            Compiled.device_pins[Compiled.device_pin_count++] = copy;
        } else {
            Compiled.clock_pins[Compiled.clock_pin_count++] = pin;
        }
    }
}

// How the synchronous pass computes a device of the given kind.
StepClass StepClassOf(uint8_t kind) {
    switch (kind) {
    case KindAnd: return StepAnd;
    case KindNand: return StepNand;
    case KindOr: return StepOr;
    case KindNor: return StepNor;
    case KindInverter: return StepInverter;
    case KindXor: return StepXor;
    case KindDFlipFlop: return StepDFlipFlop;
    case KindTFlipFlop: return StepTFlipFlop;
    case KindJKFlipFlop: return StepJKFlipFlop;
    default: return StepEngine;
    }
}

// The pins the synchronous pass reads from a device's word: 1 and 2 for
// the two-pin gates (a fold reads them whatever NumInputs says) and the D
// and T flip-flops, 1 to 3 for the JK; none for the engine's devices,
// which read InputValues themselves.
int PinsReadBy(StepClass step) {
    switch (step) {
    case StepInverter: return 1;
    case StepJKFlipFlop: return 3;
    case StepEngine: return 0;
    default: return 2;
    }
}

// The cell that pin j of device i is gathered from in a window: its
// source's (a device's in OutputsBeforePass), or the pin itself for the
// clock and pins past the pins in use.
const uint8_t* WindowCell(int i, int j, int pins) {
    const InputSource& source = Sources[i][j];
    if (j > pins || (source.SourceDevice == 0 && source.SourcePin == 0)) return &InputValues[i][j];
    if (source.SourceDevice == 0) return CircuitInputCell(source.SourcePin);
    if (!IsDeviceNumber(source.SourceDevice) || !IsPinNumber(source.SourcePin)) return &ZeroCell;
    if (source.SourceDevice > Compiled.rows_before) Compiled.rows_before = source.SourceDevice;
    return &OutputsBeforePass[source.SourceDevice][source.SourcePin];
}

// Device i's window: its pins in use, and up to the pins its kind reads.
int WindowOf(int i, StepClass step) {
    const int pins = InputPinsOf(i);
    return pins > PinsReadBy(step) ? pins : PinsReadBy(step);
}

// The plan of the synchronous pass: devices sorted by window size and
// step class, each group in device order.
void CompileWordPass() {
    int group_count[WindowGroupCount] = {};
    for (int i = 1; i <= Compiled.devices; ++i) {
        const StepClass step = StepClassOf(Devices[i].Kind);
        if (WindowOf(i, step) > 0) ++group_count[WindowGroup(WindowOf(i, step), step)];
    }
    int group_at[WindowGroupCount];
    Compiled.group_begin[0] = 0;
    Compiled.used_group_count = 0;
    for (int g = 0; g < WindowGroupCount; ++g) {
        if (group_count[g] > 0) Compiled.used_groups[Compiled.used_group_count++] = static_cast<uint8_t>(g);
        group_at[g] = Compiled.group_begin[g];
        Compiled.group_begin[g + 1] = Compiled.group_begin[g] + group_count[g];
    }
    Compiled.rows_before = 0;
    Compiled.engine_device_count = 0;
    for (int i = 1; i <= Compiled.devices; ++i) {
        const StepClass step = StepClassOf(Devices[i].Kind);
        if (step == StepEngine) Compiled.engine_devices[Compiled.engine_device_count++] = static_cast<uint8_t>(i);
        const int w = WindowOf(i, step);
        if (w == 0) continue;
        DeviceWindow& window = Compiled.windows[group_at[WindowGroup(w, step)]++];
        window.row = static_cast<uint16_t>(i * (MaxPins + 1));
        for (int j = 1; j <= w; ++j) window.cell[j - 1] = WindowCell(i, j, InputPinsOf(i));
    }
}

}  // namespace

uint8_t OutputsBeforePass[MaxDevices + 1][MaxPins + 1];

namespace {

void Compile() {
    Compiled.devices = DevicesInUse();
    Compiled.clock_pin_count = 0;
    Compiled.input_pin_count = 0;
    Compiled.device_pin_count = 0;
    for (int i = 1; i <= Compiled.devices; ++i) {
        CompiledDevice& device = Compiled.device[i];
        CompileOp(i, &device);
        device.first_copy = Compiled.device_pin_count;
        CompilePins(i);
        device.end_copy = Compiled.device_pin_count;
        device.held_pins = device.fold_pins;
        for (int n = device.first_copy; n < device.end_copy; ++n)
            device.held_pins &= static_cast<uint8_t>(~(1u << (Compiled.device_pins[n].to - &InputValues[i][1])));
    }
    CompileWordPass();
}

// Builds the form anew and remembers what from. Kept out of line, so that
// the check of every pass stays a few instructions.
[[gnu::noinline]] void Rebuild() {
    Compile();
    RememberTables();
}

}  // namespace

const CompiledCircuit& CurrentCompiledCircuit() {
    if (WiringChangedSinceBuilt())
        Rebuild();
    else
        CheckNoUnsaidWrite();
    return Compiled;
}
