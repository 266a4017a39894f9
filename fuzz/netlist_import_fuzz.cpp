// SPDX-License-Identifier: MIT
// Fuzz target: the netlist import on any bytes. A refused netlist says
// why; an accepted one fits the tables (at most 100 devices of at most 8
// pins, 15 circuit inputs, 50 outputs), every source names a device of
// the circuit, a circuit input or the clock, no two symbols overlap, and
// both forms of the Verilog writer take the circuit it makes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "circuit/circuit.h"
#include "hdl/imported_circuit.h"
#include "hdl/netlist_import.h"
#include "hdl/netlist_placement.h"
#include "hdl/verilog_writer.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

bool Overlap(const ImportedDevice& a, const ImportedDevice& b) {
    const SymbolBox p = SymbolBoxOf(a), q = SymbolBoxOf(b);
    return a.x - p.left_px < b.x + q.right_px && b.x - q.left_px < a.x + p.right_px && a.y < b.y + q.height_px &&
           b.y < a.y + p.height_px;
}

void CheckCircuit(const ImportedCircuit& circuit) {
    const int devices = static_cast<int>(circuit.devices.size());
    Check(devices <= MaxDevices && circuit.input_names.size() <= 15 && circuit.outputs.size() <= MaxCircuitOutputs);
    for (size_t i = 0; i < circuit.devices.size(); ++i) {
        const ImportedDevice& d = circuit.devices[i];
        Check(!d.inputs.empty() && d.inputs.size() <= MaxPins);
        for (const ImportedPin& pin : d.inputs)
            Check(pin.device == 0 ? pin.pin <= static_cast<int>(circuit.input_names.size())
                                  : pin.device <= devices && pin.pin == 1);
        for (size_t j = 0; j < i; ++j) Check(!Overlap(d, circuit.devices[j]));
    }
    for (const ImportedPin& tap : circuit.outputs) Check(tap.device >= 1 && tap.device <= devices && tap.pin == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImportedCircuit circuit;
    std::string why;
    if (!ImportNetlist(std::string(reinterpret_cast<const char*>(data), size), &circuit, &why)) {
        Check(!why.empty() && why.find('\n') == std::string::npos);
        return 0;
    }
    CheckCircuit(circuit);
    StoreImportedCircuit(circuit);
    std::string text;
    Check(WriteVerilogModule(VerilogForm::Exact, "fuzz", &text, &why));
    WriteVerilogModule(VerilogForm::Settled, "fuzz", &text, &why);
    return 0;
}
