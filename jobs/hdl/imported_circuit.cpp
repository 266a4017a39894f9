// SPDX-License-Identifier: MIT
#include "hdl/imported_circuit.h"

#include "circuit/circuit.h"

// Copies an imported circuit into the global circuit tables, and its names into the lists of a
// names file; tables count from 1 and vectors from 0, so devices[0] lands in Devices[1].
void StoreImportedCircuit(const ImportedCircuit& circuit) {
    // The loops below fill only the rows this circuit has, so the clearing must come first.
    ClearCircuitTables();
    DeviceCount = static_cast<int16_t>(circuit.devices.size());
    CircuitInputCount = static_cast<int16_t>(circuit.input_names.size());
    CircuitOutputCount = static_cast<int16_t>(circuit.outputs.size());
    for (size_t k = 0; k < circuit.outputs.size(); ++k)
        CircuitOutputs[k + 1] = {static_cast<uint8_t>(circuit.outputs[k].device), static_cast<uint8_t>(circuit.outputs[k].pin)};
    for (size_t i = 0; i < circuit.devices.size(); ++i) {
        const ImportedDevice& d = circuit.devices[i];
        // Every kind code from KindDFlipFlop to KindJKFlipFlop counts as a flip-flop and gets two
        // output pins, any other kind one.
        const bool flip_flop = d.kind >= KindDFlipFlop && d.kind <= KindJKFlipFlop;
        Devices[i + 1] = {static_cast<uint8_t>(d.inputs.size()), static_cast<uint8_t>(flip_flop ? 2 : 1), d.kind};
        for (size_t j = 0; j < d.inputs.size(); ++j)
            Sources[i + 1][j + 1] = {static_cast<uint8_t>(d.inputs[j].device), static_cast<uint8_t>(d.inputs[j].pin)};
        Positions[i + 1] = {d.x, d.y};
    }
}

NetlistNames NamesOfImport(const ImportedCircuit& circuit) {
    NetlistNames names;
    names.inputs = circuit.input_names;
    names.outputs = circuit.output_names;
    names.clock = circuit.clock_name;
    // Empty names are pushed too, so cells[i] and nets[i] both stay with device i + 1.
    for (const ImportedDevice& device : circuit.devices) {
        names.cells.push_back(device.cell);
        names.nets.push_back(device.net);
    }
    return names;
}
