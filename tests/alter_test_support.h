// Shared by the Alter menu and edit tests: a machine in the state the
// command loop leaves it in, a small circuit, and a copy of every table.
#pragma once

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "shell/circuit.h"
#include "shell/main_program.h"
#include "shell/shell_state.h"
#include "tests/support/program_run.h"

// The machine as the command loop leaves it: the text mode, the menu bar,
// an empty circuit, the main window current with the cursor at its top
// left, and the keys waiting.
inline void StartMainWindow(const std::string& keys, const std::string& adapter = "vga",
                            int mode = TextModeFont8x8) {
    PrepareMachine(keys, adapter);
    ResetShellState();
    TextScreenMode = static_cast<int16_t>(mode);
    ConsoleSetTextMode(mode);
    DrawMenuBar();
    ClearCircuit();
}

// Runs one program part; 0 when it returns, else the exit code (124 when
// the key script ran out while it waited).
inline int RunEdit(void (*part)()) {
    try {
        part();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

// Device 1: a 2-input AND on circuit inputs 1 and 2, placed at (100, 50).
// Device 2: a D flip-flop, D from device 1, clock pin on the clock, at
// (200, 80). Circuit output 1 shows its Q.
inline void SetUpTwoDevices() {
    DeviceCount = 2;
    CircuitInputCount = 2;
    CircuitOutputCount = 1;
    Devices[1] = {2, 1, KindAnd};
    Sources[1][1] = {0, 1};
    Sources[1][2] = {0, 2};
    Devices[2] = {2, 2, KindDFlipFlop};
    Sources[2][1] = {1, 1};
    Sources[2][2] = {0, 0};
    CircuitOutputs[1] = {2, 1};
    Positions[1] = {100, 50};
    Positions[2] = {200, 80};
    OutputValues[1][1] = 1;
    CircuitInputValues[1] = 1;
}

// A copy of every circuit table and count, to show what an edit changed.
struct CircuitTables {
    Device devices[MaxDevices + 1];
    InputSource sources[MaxDevices + 1][MaxPins + 1];
    uint8_t input_values[MaxDevices + 1][MaxPins + 1];
    uint8_t output_values[MaxDevices + 1][MaxPins + 1];
    uint8_t circuit_input_values[MaxCircuitInputs + 1];
    OutputTap circuit_outputs[MaxCircuitOutputs + 1];
    Position positions[MaxDevices + 1];
    int16_t counts[3];

    bool operator==(const CircuitTables& o) const {
        return std::memcmp(devices, o.devices, sizeof devices) == 0 && std::memcmp(sources, o.sources, sizeof sources) == 0 &&
               std::memcmp(input_values, o.input_values, sizeof input_values) == 0 &&
               std::memcmp(output_values, o.output_values, sizeof output_values) == 0 &&
               std::memcmp(circuit_input_values, o.circuit_input_values, sizeof circuit_input_values) == 0 &&
               std::memcmp(circuit_outputs, o.circuit_outputs, sizeof circuit_outputs) == 0 &&
               std::memcmp(positions, o.positions, sizeof positions) == 0 && std::memcmp(counts, o.counts, sizeof counts) == 0;
    }
};

inline CircuitTables TakeTables() {
    CircuitTables t;
    std::memcpy(t.devices, Devices, sizeof Devices);
    std::memcpy(t.sources, Sources, sizeof Sources);
    std::memcpy(t.input_values, InputValues, sizeof InputValues);
    std::memcpy(t.output_values, OutputValues, sizeof OutputValues);
    std::memcpy(t.circuit_input_values, CircuitInputValues, sizeof CircuitInputValues);
    std::memcpy(t.circuit_outputs, CircuitOutputs, sizeof CircuitOutputs);
    std::memcpy(t.positions, Positions, sizeof Positions);
    t.counts[0] = DeviceCount;
    t.counts[1] = CircuitInputCount;
    t.counts[2] = CircuitOutputCount;
    return t;
}
