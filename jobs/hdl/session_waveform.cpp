// SPDX-License-Identifier: MIT
// The session's recorder: reads the circuit tables after each pass and
// hands the values to the VCD writer.
#include "hdl/session_waveform.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "circuit/circuit.h"
#include "hdl/vcd_writer.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"
#include "names/names_file.h"
#include "services/waveform.h"

namespace {

VcdFile Session;
long Steps = 0;
NetlistNames Names;                 // the names file's names; empty for none
std::string WavePath;               // the dump as given
std::string DumpPath, SavePath;     // the dump as the save file names it; the save file as given
OutputStream* SaveFile = nullptr;   // the GTKWave save file; nullptr for none
// The counts of the circuit when the signals were declared.
int Inputs = 0, DevicesDeclared = 0, Outputs = 0;

// Name n (from 1) of the names file's list with its blanks as '_', or
// `fallback` where the file gives none.
std::string NameOr(const std::vector<std::string>& names, int n, const std::string& fallback) {
    const size_t at = static_cast<size_t>(n - 1);
    if (at >= names.size() || names[at].empty()) return fallback;
    std::string name = names[at];
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    return name;
}

// Takes the signals from the circuit as it stands: in1.., clock_level,
// dN_q, out1.., or the netlist's names of them.
void DeclareSignals() {
    Inputs = CircuitInputsInUse();
    DevicesDeclared = DevicesInUse();
    Outputs = CircuitOutputsInUse();
    Session.signals.clear();
    for (int k = 1; k <= Inputs; ++k) Session.signals.push_back({"inputs", NameOr(Names.inputs, k, "in" + std::to_string(k))});
    Session.signals.push_back({"inputs", NameOr({Names.clock}, 1, "clock_level")});
    for (int i = 1; i <= DevicesDeclared; ++i)
        Session.signals.push_back({"devices", NameOr(Names.nets, i, "d" + std::to_string(i) + "_q")});
    for (int k = 1; k <= Outputs; ++k) Session.signals.push_back({"outputs", NameOr(Names.outputs, k, "out" + std::to_string(k))});
}

// The GTKWave save file that shows every signal of the dump, zoomed so
// that all its steps fill about 560 pixels (GTKWave draws 202 times two to
// the power of the zoom pixels per time unit).
std::string SaveFileText() {
    const double zoom = std::log2(560.0 / static_cast<double>(std::max(Steps, 1L)) / 202.0);
    char zoom_text[32];
    std::snprintf(zoom_text, sizeof zoom_text, "%.6f", zoom);
    std::string text = "[*] Korvane: every signal of the session's waveform\n[dumpfile] \"" + DumpPath +
                       "\"\n[timestart] 0\n[size] 1000 440\n[pos] 0 0\n*" + zoom_text +
                       " 0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n[treeopen] korvane.\n[sst_width] 180\n"
                       "[signals_width] 150\n[sst_expanded] 1\n[sst_vpaned_height] 120\n@28\n";
    for (const VcdSignal& signal : Session.signals) text += Session.top + "." + signal.scope + "." + signal.name + "\n";
    return text;
}

// The dump's path as a save file elsewhere names it: from the root.
std::string DumpPathFromRoot(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char folder[4096];
    return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + path : path;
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

bool StartSessionWaveform(const std::string& path, const std::string& names_path, const std::string& gtkw_path,
                          std::string* why) {
    Session = VcdFile();
    Session.top = "korvane";
    Steps = 0;
    Names = NetlistNames();
    WavePath = path;
    if (!names_path.empty() && !ReadNamesFile(names_path, &Names, why)) return false;
    std::string reason;
    if (!gtkw_path.empty()) {
        SavePath = gtkw_path;
        DumpPath = DumpPathFromRoot(path);
        SaveFile = OpenOutputStream(gtkw_path, &reason);
        if (!SaveFile) return *why = QuoteOutsideText(gtkw_path) + ": cannot write the save file: " + reason, false;
    }
    Session.stream = OpenOutputStream(path, &reason);
    if (!Session.stream) {
        CloseOutputStream(SaveFile, &reason);
        SaveFile = nullptr;
        return *why = QuoteOutsideText(path) + ": cannot write the waveform: " + reason, false;
    }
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
    std::string reason;
    bool closed = CloseOutputStream(Session.stream, &reason);
    Session.stream = nullptr;
    if (!closed) *why = QuoteOutsideText(WavePath) + ": cannot write the waveform: " + reason;
    if (!SaveFile) return closed;
    WriteOutputStream(SaveFile, SaveFileText());
    if (!CloseOutputStream(SaveFile, &reason) && closed)
        *why = QuoteOutsideText(SavePath) + ": cannot write the save file: " + reason, closed = false;
    SaveFile = nullptr;
    return closed;
}
