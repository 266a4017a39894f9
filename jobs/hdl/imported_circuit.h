// SPDX-License-Identifier: MIT
// A circuit made from a netlist, before it goes into the circuit tables:
// devices in their final numbering, each pin's source, the circuit
// outputs' taps, positions, and the netlist's names for the inputs,
// outputs, devices and the clock (each as QuoteOutsideText shows it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "names/names_file.h"

struct ImportedPin {
    int device = 0;   // 1.. a device, 0 a circuit input or the clock
    int pin = 0;      // the device's output pin, the circuit input, or 0 for the clock
};

struct ImportedDevice {
    uint8_t kind = 0;                 // a GateKind code
    std::vector<ImportedPin> inputs;  // pins 1..
    int level = 0;                    // column of the schematic, from 1 at the inputs
    int16_t x = 0, y = 0;             // position in the graphic view
    std::string cell;                 // the netlist's cell it stands for ("" for a device the import made)
    std::string net;                  // the netlist's name of the net it drives ("" when the net has none)
};

struct ImportedCircuit {
    std::string top;                          // the top module's name
    std::vector<ImportedDevice> devices;      // device i is devices[i - 1]
    std::vector<ImportedPin> outputs;         // circuit output k is outputs[k - 1]
    std::vector<std::string> input_names;     // circuit input k is input_names[k - 1]
    std::vector<std::string> output_names;
    std::string clock_name;                   // "" when the design has no clock
};

// The netlist's names of the circuit, as its names file holds them.
NetlistNames NamesOfImport(const ImportedCircuit& circuit);

// Stores the circuit in the circuit tables as File, Load would: the counts,
// devices, sources, taps and positions; the values are cleared to 0, as a
// fresh Korvane holds them.
void StoreImportedCircuit(const ImportedCircuit& circuit);
