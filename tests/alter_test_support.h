// SPDX-License-Identifier: MIT
// Shared by the Alter menu and edit tests: a machine in the state the
// command loop leaves it in, a small circuit, and (from
// tests/support/table_snapshot.h) a copy of every table.
#pragma once

#include <string>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "machine/machine.h"
#include "screen/menu_bar.h"
#include "services/console.h"
#include "tests/support/program_run.h"
#include "tests/support/table_snapshot.h"

// The machine as the command loop leaves it: the text mode, the menu bar,
// an empty circuit, the main window current with the cursor at its top
// left, and the keys waiting.
inline void StartMainWindow(const std::string& keys, const std::string& adapter = "vga",
                            int mode = TextModeFont8x8) {
    PrepareMachine(keys, adapter);
    ResetProgramState();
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
