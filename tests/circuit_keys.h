// SPDX-License-Identifier: MIT
// Test fixtures for whole circuits: a plain description of a circuit, the
// key script that types it into the New dialogue, and a way to put it
// straight into the circuit tables for tests that call the engine directly.
#pragma once

#include <string>
#include <vector>

#include "circuit/circuit.h"

namespace circuit_keys {

// What drives one input pin: device d pin p (d >= 1), circuit input p
// (d = 0, p >= 1) or the clock (d = 0, p = 0).
struct PinSpec {
    int device;
    int pin;
};

// One device. For types 0..5 the number of inputs is sources.size(); the
// other types take the pin count of their kind (6: 1, 7 and 8: 2, 9 and 10:
// 3, above 10: 1) and sources must hold that many entries. outputs is the
// answer to the outputs question of types above 10.
struct DevicePlan {
    int kind;
    std::vector<PinSpec> sources;
    int outputs = 1;
};

// A circuit output: pin is typed only when the device's type is above 6;
// otherwise the dialogue gives pin 1.
struct TapSpec {
    int device;
    int pin = 1;
};

struct CircuitSpec {
    int circuit_inputs = 0;
    std::vector<DevicePlan> devices;
    std::vector<TapSpec> outputs;
};

inline int NumOutputsOf(const DevicePlan& device) {
    if (device.kind >= 7 && device.kind <= 10) return 2;
    return device.kind > 10 ? device.outputs : 1;
}

inline std::string Line(int n) { return std::to_string(n) + "\n"; }

// The keys of the New command and every answer of its dialogue. The pin of
// a device source is typed only where the dialogue asks it: when the source
// device has not been entered yet, or does not offer exactly one output.
inline std::string NewCircuitKeys(const CircuitSpec& circuit) {
    std::string keys = "n";
    keys += Line(circuit.circuit_inputs) + Line(static_cast<int>(circuit.outputs.size())) +
            Line(static_cast<int>(circuit.devices.size()));
    for (size_t i = 0; i < circuit.devices.size(); ++i) {
        const DevicePlan& device = circuit.devices[i];
        keys += Line(device.kind);
        if (device.kind < 6) keys += Line(static_cast<int>(device.sources.size()));
        if (device.kind > 10) keys += Line(device.outputs);
        for (const PinSpec& source : device.sources) {
            keys += Line(source.device);
            const bool entered = source.device <= static_cast<int>(i) + 1;
            if (source.device != 0 && (!entered || NumOutputsOf(circuit.devices[source.device - 1]) != 1))
                keys += Line(source.pin);
            if (source.device == 0) keys += Line(source.pin);
        }
    }
    for (const TapSpec& tap : circuit.outputs) {
        keys += Line(tap.device);
        if (tap.device != 0 && circuit.devices[tap.device - 1].kind > 6) keys += Line(tap.pin);
    }
    return keys;
}

// Stores the circuit in the tables as the dialogue would, over whatever
// they hold (call ClearCircuit first for a fresh circuit).
inline void StoreCircuit(const CircuitSpec& circuit) {
    CircuitInputCount = static_cast<int16_t>(circuit.circuit_inputs);
    CircuitOutputCount = static_cast<int16_t>(circuit.outputs.size());
    DeviceCount = static_cast<int16_t>(circuit.devices.size());
    for (size_t i = 0; i < circuit.devices.size(); ++i) {
        const DevicePlan& plan = circuit.devices[i];
        Device& device = Devices[i + 1];
        device.Kind = static_cast<uint8_t>(plan.kind);
        device.NumInputs = static_cast<uint8_t>(plan.sources.size());
        device.NumOutputs = static_cast<uint8_t>(NumOutputsOf(plan));
        for (size_t j = 0; j < plan.sources.size(); ++j)
            Sources[i + 1][j + 1] = {static_cast<uint8_t>(plan.sources[j].device),
                                     static_cast<uint8_t>(plan.sources[j].pin)};
    }
    for (size_t k = 0; k < circuit.outputs.size(); ++k) {
        const TapSpec& tap = circuit.outputs[k];
        const bool pin_asked = tap.device != 0 && circuit.devices[tap.device - 1].kind > 6;
        CircuitOutputs[k + 1] = {static_cast<uint8_t>(tap.device), static_cast<uint8_t>(pin_asked ? tap.pin : 1)};
    }
}

}  // namespace circuit_keys
