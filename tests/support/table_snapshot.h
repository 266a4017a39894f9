// SPDX-License-Identifier: MIT
// A copy of every circuit table and count, taken to tell exactly what an
// operation changed. Header only, so that the fuzz targets can use it too.
#pragma once

#include <cstdint>
#include <cstring>

#include "circuit/circuit.h"

// The circuit tables as they stood; each array is indexed as its table is
// (from 1, index 0 unused but copied and compared all the same).
struct CircuitTables {
    Device devices[MaxDevices + 1];
    InputSource sources[MaxDevices + 1][MaxPins + 1];
    uint8_t input_values[MaxDevices + 1][MaxPins + 1];
    uint8_t output_values[MaxDevices + 1][MaxPins + 1];
    uint8_t circuit_input_values[MaxCircuitInputs + 1];
    OutputTap circuit_outputs[MaxCircuitOutputs + 1];
    Position positions[MaxDevices + 1];
    int16_t counts[3];   // DeviceCount, CircuitInputCount, CircuitOutputCount

    // Every table and count the same, byte for byte.
    bool operator==(const CircuitTables& o) const {
        return std::memcmp(devices, o.devices, sizeof devices) == 0 && std::memcmp(sources, o.sources, sizeof sources) == 0 &&
               std::memcmp(input_values, o.input_values, sizeof input_values) == 0 &&
               std::memcmp(output_values, o.output_values, sizeof output_values) == 0 &&
               std::memcmp(circuit_input_values, o.circuit_input_values, sizeof circuit_input_values) == 0 &&
               std::memcmp(circuit_outputs, o.circuit_outputs, sizeof circuit_outputs) == 0 &&
               std::memcmp(positions, o.positions, sizeof positions) == 0 && std::memcmp(counts, o.counts, sizeof counts) == 0;
    }
};

// Copies every circuit table and count as they stand now.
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

// Puts every circuit table and count of t back.
inline void PutTablesBack(const CircuitTables& t) {
    std::memcpy(Devices, t.devices, sizeof Devices);
    std::memcpy(Sources, t.sources, sizeof Sources);
    std::memcpy(InputValues, t.input_values, sizeof InputValues);
    std::memcpy(OutputValues, t.output_values, sizeof OutputValues);
    std::memcpy(CircuitInputValues, t.circuit_input_values, sizeof CircuitInputValues);
    std::memcpy(CircuitOutputs, t.circuit_outputs, sizeof CircuitOutputs);
    std::memcpy(Positions, t.positions, sizeof Positions);
    DeviceCount = t.counts[0];
    CircuitInputCount = t.counts[1];
    CircuitOutputCount = t.counts[2];
}
