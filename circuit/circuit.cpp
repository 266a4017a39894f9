// SPDX-License-Identifier: MIT
// The circuit tables, their copies and ClearCircuit.
#include "circuit/circuit.h"

#include <cstring>

#include "circuit/program_state.h"
#include "services/console.h"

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

void CopyCircuit(CircuitCopy* copy) {
    unsigned char* to = copy->bytes;
#define COPY_TABLE(table)                 \
    std::memcpy(to, &(table), sizeof(table)); \
    to += sizeof(table);
    CIRCUIT_TABLES(COPY_TABLE)
#undef COPY_TABLE
}

void PutCircuitBack(const CircuitCopy& copy) {
    const unsigned char* from = copy.bytes;
#define PUT_TABLE_BACK(table)               \
    std::memcpy(&(table), from, sizeof(table)); \
    from += sizeof(table);
    CIRCUIT_TABLES(PUT_TABLE_BACK)
#undef PUT_TABLE_BACK
}

void ClearCircuitTables() {
#define CLEAR_TABLE(table) std::memset(&(table), 0, sizeof(table));
    CIRCUIT_TABLES(CLEAR_TABLE)
#undef CLEAR_TABLE
}

void ClearCircuit() {
    ClearCircuitTables();
    CommandKey = ' ';
    ConsoleClearWindow();
}
