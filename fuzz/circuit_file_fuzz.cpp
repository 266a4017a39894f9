// SPDX-License-Identifier: MIT
// Fuzz target: the circuit file reader on any bytes. A refused file leaves
// every table exactly as it was; an accepted one stays within the tables'
// capacities and, written back out and read again, gives the same circuit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "circuit/circuit.h"
#include "files/circuit_file.h"
#include "services/directory.h"
#include "tests/support/table_snapshot.h"

namespace {

// Every table and count: before the load, after it, and after writing the
// result out and reading it again.
CircuitTables Before, After, Again;
char Scratch[64];
std::string Folder;   // the target's own folder, removed at exit

void RemoveFolder() {
    std::error_code ignored;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
}

}  // namespace

// The file is read and written in a temporary folder of the target's own,
// to which the file layer is confined, and which goes when the fuzzer exits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-filefuzz-XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
    Folder = dir;
    std::atexit(RemoveFolder);
    if (!ConfineFilesTo(Folder.c_str())) std::abort();
    std::snprintf(Scratch, sizeof Scratch, "FUZZ.KVN");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(Scratch, "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    // A known, non-empty starting circuit, so that a refused load that
    // changed anything shows.
    DeviceCount = 3;
    CircuitInputCount = 2;
    CircuitOutputCount = 1;
    Devices[2].NumInputs = 5;
    Sources[7][8].SourcePin = 9;
    Positions[100].Y = -1;
    Before = TakeTables();
    if (!ReadCircuitFile(Scratch)) {
        After = TakeTables();
        if (!(Before == After)) std::abort();
        return 0;
    }
    if (DeviceCount > MaxDevices || CircuitInputCount > MaxCircuitInputs || CircuitOutputCount > MaxCircuitOutputs)
        std::abort();
    for (int i = 1; i <= DevicesInUse(); ++i)
        if (Devices[i].NumInputs > MaxPins) std::abort();
    After = TakeTables();
    if (!WriteCircuitFile(Scratch)) std::abort();
    if (!ReadCircuitFile(Scratch)) std::abort();
    Again = TakeTables();
    if (!(After == Again)) std::abort();
    return 0;
}
