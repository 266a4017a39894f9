// SPDX-License-Identifier: MIT
// The check of the circuit in the tables, through the file Save would
// write and the very reader, runner and report of `korvane check`.
#include "check/check_in_memory.h"

#include <unistd.h>

#include "check/circuit_load.h"
#include "check/report.h"
#include "check/test_run.h"
#include "files/circuit_file.h"

bool CheckCircuitInMemory(const TestFile& tests, const std::string& scratch_path, const std::string& shown,
                          std::string* report) {
    if (!WriteNewCircuitFile(scratch_path.c_str())) return false;
    static CircuitSnapshot held;   // large: kept out of the stack
    TakeCircuitSnapshot(&held);
    const std::string kept = KeptCircuitBytes();
    CheckOutcome outcome;
    outcome.files.resize(1);
    CheckOneFile(tests, scratch_path, &outcome.files[0]);
    RestoreCircuitSnapshot(held);
    RestoreKeptCircuit(kept);
    unlink(scratch_path.c_str());
    outcome.files[0].file = shown;
    *report = FormatReport(ReportFormat::Text, tests, outcome);
    return true;
}
