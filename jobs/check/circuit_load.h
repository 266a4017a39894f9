// SPDX-License-Identifier: MIT
// A circuit file loaded for a job: fresh tables, the file read with
// exactly the checks of File, Load, and a copy of the loaded circuit that
// each case of a test starts from.
#pragma once

#include <string>

#include "circuit/circuit.h"

// Every circuit table and count, as one copy.
struct CircuitSnapshot {
    Device devices[MaxDevices + 1];   // each array indexed as its table, index 0 unused
    InputSource sources[MaxDevices + 1][MaxPins + 1];
    uint8_t input_values[MaxDevices + 1][MaxPins + 1];
    uint8_t output_values[MaxDevices + 1][MaxPins + 1];
    uint8_t circuit_input_values[MaxCircuitInputs + 1];
    OutputTap circuit_outputs[MaxCircuitOutputs + 1];
    Position positions[MaxDevices + 1];
    int16_t device_count, circuit_input_count, circuit_output_count;
};


// Loads the circuit file at path (as the disk names it) into empty tables,
// as `korvane FILE` would: "" when it loaded, else the message the File
// menu shows ("Not a circuit file.", "Cannot read the file."). Only a
// regular file is opened for reading; a FIFO, a device or a folder cannot
// be read. Writes nothing anywhere.
std::string LoadCircuitForJob(const std::string& path);

// Copies the tables into *copy, and puts a copy back (telling the engine
// the wiring changed).
void TakeCircuitSnapshot(CircuitSnapshot* copy);
void RestoreCircuitSnapshot(const CircuitSnapshot& copy);
