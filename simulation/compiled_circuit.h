// The compiled form of the circuit: the wiring of Devices and Sources
// turned into flat lists that the fast passes run straight through. The
// pins wired to the clock, the pins wired to circuit inputs and each
// device's pins wired to devices become lists of cells to write and cells
// to read, so a pass touches only the pins it writes and gathering is a run
// of copies. (The pins wired to circuit inputs are in two lists: alone, for
// ApplyCircuitInputs, and with each device's other copies, for the passes,
// which may copy them device by device as nothing in a pass changes
// CircuitInputValues.) A source that names no cell of the tables reads a cell that
// always holds 0, as the engine reads it.
//
// The form is rebuilt whenever the tables it comes from change: every
// writer of Devices, Sources or DeviceCount (New, Alter, Load,
// ClearCircuit, a test) calls NoteWiringChanged, and before each pass
// CurrentCompiledCircuit rebuilds the form when WiringChanges or
// DeviceCount moved since. Checked builds compare the devices and sources
// in use with the copy it was built from as well, and stop on a write that
// was not announced.
#pragma once

#include <cstdint>

#include "shell/circuit.h"

// One pin copy of a pass: *to = *from.
struct PinCopy {
    uint8_t* to;
    const uint8_t* from;
};

// How the fast passes compute a device. A gate is computed in place from
// which of its input pins are not 0: AND and NAND need every pin of
// fold_pins, OR, NOR and the INVERTER (an OR of pin 1) any; NAND, NOR and
// the INVERTER then complement. XOR compares pins 1 and 2 as they are. The
// D, T and JK flip-flops are stepped by the passes by the engine's rules;
// the SR flip-flop and the codes that are no kind go through the engine's
// own EvaluateDevice, so the SR signal is the engine's.
struct CompiledDevice {
    uint8_t fold_pins;    // bit j - 1 for each pin j the gate reads
    uint8_t held_pins;    // those of fold_pins that no copy writes (clock pins, pins past NumInputs)
    bool needs_all;       // AND, NAND
    bool complemented;    // NAND, NOR, INVERTER
    bool is_xor;
    bool by_engine;       // flip-flops and codes that are no kind
    uint8_t kind;         // Devices[i].Kind, for the flip-flops the passes step themselves
    // This device's copies from circuit inputs and devices, by pin:
    // device_pins[first_copy..end_copy).
    int first_copy;
    int end_copy;
};

// How the synchronous pass computes a device from its word of pins (see
// CompiledCircuit::windows): the gates and the D, T and JK
// flip-flops by the engine's rules, the SR flip-flop and the codes of no
// kind by the engine's own EvaluateDevice, so the SR signal is the
// engine's.
enum StepClass : uint8_t {
    StepAnd, StepNand, StepOr, StepNor, StepInverter, StepXor,
    StepDFlipFlop, StepTFlipFlop, StepJKFlipFlop, StepEngine,
    StepClassCount
};

// The group of the synchronous pass that holds the devices of window
// size w (1..MaxPins) and step class c.
constexpr int WindowGroup(int w, StepClass c) { return (w - 1) * StepClassCount + c; }
constexpr int WindowGroupCount = MaxPins * StepClassCount;

// The outputs as they stood before the synchronous pass: the pass copies
// rows 1..CompiledCircuit::rows_before of OutputValues here first, and
// its windows read device outputs from here, so each device can be
// computed as soon as it is gathered. Index 0 unused.
extern uint8_t OutputsBeforePass[MaxDevices + 1][MaxPins + 1];

// A device's window for the synchronous pass: where its pins and outputs
// are, and the cells its first w pins are read from (w its group's window
// size): the source's cell (of OutputsBeforePass for a device) for a pin
// wired to a circuit input or a device, and the pin itself for a pin wired
// to the clock or past NumInputs, which so keeps its value.
struct DeviceWindow {
    uint16_t row;                    // the device's number times MaxPins + 1
    const uint8_t* cell[MaxPins];
};

struct CompiledCircuit {
    int devices;   // DevicesInUse() when built
    int clock_pin_count;
    uint8_t* clock_pins[MaxDevices * MaxPins];
    int input_pin_count;
    PinCopy input_pins[MaxDevices * MaxPins];    // pins wired to circuit inputs
    int device_pin_count;
    PinCopy device_pins[MaxDevices * MaxPins];   // pins wired to circuit inputs or devices, by device
    CompiledDevice device[MaxDevices + 1];       // index 0 unused

    // The synchronous pass: each device's window of pins (those in use
    // and any further pins its kind reads, at most MaxPins) is read into
    // one word, pin j in byte lane j - 1, written back whole, and the
    // device computed from it. By group g = WindowGroup(w, c): the windows
    // windows[group_begin[g]..group_begin[g + 1]), in device order.
    // Devices of window 0 gather nothing.
    int group_begin[WindowGroupCount + 1];
    int used_group_count;
    uint8_t used_groups[WindowGroupCount];   // the groups that hold devices, in order
    DeviceWindow windows[MaxDevices];
    int rows_before;                     // the rows of OutputsBeforePass the cells read
    int engine_device_count;
    uint8_t engine_devices[MaxDevices];  // the devices of StepEngine, in device order
};

// The compiled form of the circuit as the tables stand now: rebuilt first
// when WiringChanges or DeviceCount moved since it was built. Called at the
// start of every fast pass.
const CompiledCircuit& CurrentCompiledCircuit();
