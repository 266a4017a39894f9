// Builds the compiled form of the circuit and keeps it in step with the
// tables: the copy of DeviceCount, Devices and Sources it was built from is
// compared before each pass, and a difference rebuilds it.
#include "simulation/compiled_circuit.h"

#include <cstring>

namespace {

// The cell that a source naming no cell of the tables reads.
const uint8_t ZeroCell = 0;

CompiledCircuit Compiled;

// What the form was built from; index 0 unused.
struct BuiltFrom {
    bool valid;
    int16_t device_count;
    Device devices[MaxDevices + 1];
    InputSource sources[MaxDevices + 1][MaxPins + 1];
};
BuiltFrom Seen;

bool TablesChangedSinceBuilt() {
    if (!Seen.valid || Seen.device_count != DeviceCount) return true;
    const int devices = DevicesInUse();
    if (devices == 0) return false;
    return std::memcmp(&Seen.devices[1], &Devices[1], sizeof(Device) * devices) != 0 ||
           std::memcmp(&Seen.sources[1], &Sources[1], sizeof(Sources[0]) * devices) != 0;
}

void RememberTables() {
    Seen.valid = true;
    Seen.device_count = DeviceCount;
    std::memcpy(Seen.devices, Devices, sizeof Devices);
    std::memcpy(Seen.sources, Sources, sizeof Sources);
}

const uint8_t* CircuitInputCell(int k) {
    return (k >= 1 && k <= MaxCircuitInputs) ? &CircuitInputValues[k] : &ZeroCell;
}

const uint8_t* OutputCell(int device, int pin) {
    return (IsDeviceNumber(device) && IsPinNumber(pin)) ? &OutputValues[device][pin] : &ZeroCell;
}

CompiledOp OpOfKind(uint8_t kind) {
    switch (kind) {
    case KindAnd: return CompiledOp::And;
    case KindOr: return CompiledOp::Or;
    case KindNand: return CompiledOp::Nand;
    case KindNor: return CompiledOp::Nor;
    case KindXor: return CompiledOp::Xor;
    case KindInverter: return CompiledOp::Inverter;
    default: return CompiledOp::ByEngine;
    }
}

// Pins 1 and 2, and 3 up to the pins in use: the pins a fold reads.
uint64_t FoldMask(int pins) {
    uint64_t mask = 0;
    const int last = pins > 2 ? pins : 2;
    for (int j = 1; j <= last; ++j) mask |= uint64_t{0x80} << (8 * (j - 1));
    return mask;
}

// Sorts device i's pins in use into the three lists.
void CompilePins(int i) {
    const int pins = InputPinsOf(i);
    for (int j = 1; j <= pins; ++j) {
        const InputSource& source = Sources[i][j];
        uint8_t* pin = &InputValues[i][j];
        if (source.SourceDevice != 0)
            Compiled.device_pins[Compiled.device_pin_count++] = {pin, OutputCell(source.SourceDevice, source.SourcePin)};
        else if (source.SourcePin != 0)
            Compiled.input_pins[Compiled.input_pin_count++] = {pin, CircuitInputCell(source.SourcePin)};
        else
            Compiled.clock_pins[Compiled.clock_pin_count++] = pin;
    }
}

void Compile() {
    Compiled.devices = DevicesInUse();
    Compiled.clock_pin_count = 0;
    Compiled.input_pin_count = 0;
    Compiled.device_pin_count = 0;
    for (int i = 1; i <= Compiled.devices; ++i) {
        CompiledDevice& device = Compiled.device[i];
        device.op = OpOfKind(Devices[i].Kind);
        device.fold_mask = FoldMask(InputPinsOf(i));
        device.first_copy = Compiled.device_pin_count;
        CompilePins(i);
        device.end_copy = Compiled.device_pin_count;
    }
}

}  // namespace

const CompiledCircuit& CurrentCompiledCircuit() {
    if (TablesChangedSinceBuilt()) {
        Compile();
        RememberTables();
    }
    return Compiled;
}
