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
// The form is rebuilt whenever the tables it comes from change: before
// each pass, CurrentCompiledCircuit compares DeviceCount and the devices
// and sources in use with the copy it was built from, so no writer (New,
// Alter, Load, ClearCircuit, a test) has to tell it anything.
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
// CompiledCircuit::steps): the gates and the D, T and JK flip-flops by
// the engine's rules, the SR flip-flop and the codes of no kind by the
// engine's own EvaluateDevice, so the SR signal is the engine's.
enum StepClass : uint8_t {
    StepAnd, StepNand, StepOr, StepNor, StepInverter, StepXor,
    StepDFlipFlop, StepTFlipFlop, StepJKFlipFlop, StepEngine,
    StepClassCount
};

// One device of the synchronous pass's computing stage.
struct WordStep {
    uint64_t lanes;   // gates: 0xFF in lane j - 1 for each pin j the gate reads
    uint8_t device;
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

    // The synchronous pass, in two stages. Gathering: each device's window
    // of pins (those in use and any further pins its kind reads, at most
    // MaxPins) is read into one word, pin j in byte lane j - 1, and
    // written back whole. The window's cells are, pin by pin, the source's
    // cell for a pin wired to a circuit input or a device, and the pin
    // itself for a pin wired to the clock or past NumInputs, which so keeps
    // its value. By window size W = 1..MaxPins: the devices
    // window_device[window_begin[W]..window_begin[W + 1]), and from
    // window_cells[window_cell_begin[W]] W cells for each in that order.
    // Devices of window 0 gather nothing. Index 0 of both is unused.
    int window_begin[MaxPins + 2];
    int window_cell_begin[MaxPins + 1];
    uint8_t window_device[MaxDevices];
    const uint8_t* window_cells[MaxDevices * MaxPins];
    // Computing: by StepClass c, steps[step_begin[c]..step_begin[c + 1]),
    // each class in device order.
    int step_begin[StepClassCount + 1];
    WordStep steps[MaxDevices];
};

// The compiled form of the circuit as the tables stand now: rebuilt first
// when DeviceCount or a device or source in use changed since it was
// built. Called at the start of every fast pass.
const CompiledCircuit& CurrentCompiledCircuit();
