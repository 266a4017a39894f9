// SPDX-License-Identifier: MIT
// The circuit tables and ClearCircuit.
#include "circuit/circuit.h"

#include <cstring>

#include "circuit/program_state.h"
#include "services/console.h"

// Holds the circuit in global tables with two resets, the fuller one running the tables-only one
// before it touches the command key and window.
Device Devices[MaxDevices + 1];
InputSource Sources[MaxDevices + 1][MaxPins + 1];
uint8_t InputValues[MaxDevices + 1][MaxPins + 1];
uint8_t OutputValues[MaxDevices + 1][MaxPins + 1];
uint8_t CircuitInputValues[MaxCircuitInputs + 1];
OutputTap CircuitOutputs[MaxCircuitOutputs + 1];
Position Positions[MaxDevices + 1];
int16_t DeviceCount;
int16_t CircuitInputCount;
int16_t CircuitOutputCount;

void ClearCircuitTables() {
    // sizeof sees a whole array here, so index 0 is zeroed too.
    std::memset(OutputValues, 0, sizeof OutputValues);
    std::memset(InputValues, 0, sizeof InputValues);
    std::memset(Devices, 0, sizeof Devices);
    std::memset(Sources, 0, sizeof Sources);
    std::memset(CircuitInputValues, 0, sizeof CircuitInputValues);
    // The Gates listing stops at a tap whose Device is 0, not at CircuitOutputCount, so stale taps
    // would still be listed.
    std::memset(CircuitOutputs, 0, sizeof CircuitOutputs);
    std::memset(Positions, 0, sizeof Positions);
    DeviceCount = 0;
    CircuitInputCount = 0;
    CircuitOutputCount = 0;
}

void ClearCircuit() {
    ClearCircuitTables();
    CommandKey = ' ';
    ConsoleClearWindow();
}
