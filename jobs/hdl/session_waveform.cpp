// SPDX-License-Identifier: MIT
// The session's recorder: reads the circuit tables after each pass and
// hands the values to the VCD writer.
#include "hdl/session_waveform.h"

#include "circuit/circuit.h"
#include "hdl/vcd_writer.h"
#include "machine/output_file.h"
#include "services/waveform.h"

namespace {

VcdFile Session;
long Steps = 0;
// The counts of the circuit when the signals were declared.
int Inputs = 0, DevicesDeclared = 0, Outputs = 0;

// Takes the signals from the circuit as it stands: in1.., clock_level,
// dN_q, out1...
void DeclareSignals() {
    Inputs = CircuitInputsInUse();
    DevicesDeclared = DevicesInUse();
    Outputs = CircuitOutputsInUse();
    Session.signals.clear();
    for (int k = 1; k <= Inputs; ++k) Session.signals.push_back({"inputs", std::string("in").append(std::to_string(k))});
    Session.signals.push_back({"inputs", "clock_level"});
    for (int i = 1; i <= DevicesDeclared; ++i) Session.signals.push_back({"devices", std::string("d").append(std::to_string(i)).append("_q")});
    for (int k = 1; k <= Outputs; ++k) Session.signals.push_back({"outputs", std::string("out").append(std::to_string(k))});
}

// The values of the declared signals now, in their order.
std::vector<uint8_t> Values(int clock_level) {
    std::vector<uint8_t> values;
    for (int k = 1; k <= Inputs; ++k) values.push_back(CircuitInputValues[k]);
    values.push_back(static_cast<uint8_t>(clock_level));
    for (int i = 1; i <= DevicesDeclared; ++i) values.push_back(OutputValues[i][1]);
    for (int k = 1; k <= Outputs; ++k) values.push_back(OutputValueAt(CircuitOutputs[k].Device, CircuitOutputs[k].Pin));
    return values;
}

// The pass listener: one step of the dump per pass.
void RecordPass(int clock_level) {
    if (!Session.stream) return;
    if (!Session.header_written) DeclareSignals();
    VcdWriteStep(&Session, ++Steps, Values(clock_level));
}

}  // namespace

bool StartSessionWaveform(const std::string& path, std::string* why) {
    Session = VcdFile();
    Session.top = "korvane";
    Steps = 0;
    Session.stream = OpenOutputStream(path, why);
    if (!Session.stream) return false;
    SetPassListener(RecordPass);
    return true;
}

bool EndSessionWaveform(std::string* why) {
    SetPassListener(nullptr);
    if (!Session.stream) return true;
    if (!Session.header_written) {
        DeclareSignals();
        VcdWriteHeader(&Session);
    }
    const bool closed = CloseOutputStream(Session.stream, why);
    Session.stream = nullptr;
    return closed;
}
