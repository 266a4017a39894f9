// SPDX-License-Identifier: MIT
// The circuit outputs report: one row per circuit output, from entry 1 up
// to the first entry whose Device is 0, never past entry MaxCircuitOutputs.
#include "simulation/outputs_report.h"

#include "circuit/circuit.h"
#include "services/console.h"

namespace {

// "  kk   dddd  ppp   TRUE": output number, device, pin and its value. A
// tap that names no pin of the tables (device 0, say) shows FALSE.
void WriteOutputRow(int k) {
    const OutputTap& tap = CircuitOutputs[k];
    ConsoleWriteText("  ");
    ConsoleWriteNumber(k, 2);
    ConsoleWriteText("   ");
    ConsoleWriteNumber(tap.Device, 4);
    ConsoleWriteText("  ");
    ConsoleWriteNumber(tap.Pin, 3);
    ConsoleWriteText("   ");
    ConsoleWriteBool(OutputValueAt(tap.Device, tap.Pin) != 0);
    ConsoleWriteLineEnd();
}

}  // namespace

void ReportCircuitOutputs() {
    ConsoleWriteText("     Circuit Outputs     ");
    ConsoleWriteLineEnd();
    ConsoleWriteText("Output Device Pin Results");
    ConsoleWriteLineEnd();
    // The first row is always written; the end test follows each row.
    int k = 1;
    do {
        WriteOutputRow(k);
        ++k;
    } while (k <= MaxCircuitOutputs && CircuitOutputs[k].Device != 0);
    ConsoleWriteLineEnd();
}
