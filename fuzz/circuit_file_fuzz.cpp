// Fuzz target: the circuit file reader on any bytes. A refused file leaves
// every table exactly as it was; an accepted one stays within the tables'
// capacities and, written back out and read again, gives the same circuit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/circuit_file.h"
#include "shell/circuit.h"

namespace {

// Everything a load may change (and nothing it may not).
struct Tables {
    Device devices[MaxDevices + 1];
    InputSource sources[MaxDevices + 1][MaxPins + 1];
    OutputTap outputs[MaxCircuitOutputs + 1];
    Position positions[MaxDevices + 1];
    int16_t counts[3];
};

void Take(Tables* t) {
    std::memcpy(t->devices, Devices, sizeof Devices);
    std::memcpy(t->sources, Sources, sizeof Sources);
    std::memcpy(t->outputs, CircuitOutputs, sizeof CircuitOutputs);
    std::memcpy(t->positions, Positions, sizeof Positions);
    t->counts[0] = DeviceCount;
    t->counts[1] = CircuitInputCount;
    t->counts[2] = CircuitOutputCount;
}

bool Same(const Tables& a, const Tables& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Tables Before, After, Again;
char Scratch[64];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/korvane-filefuzz-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    std::snprintf(Scratch, sizeof Scratch, "FUZZ.KVN");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(Scratch, "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) std::abort();
    // A known, non-empty starting circuit, so that a refused load that
    // changed anything shows.
    std::memset(&Before, 0, sizeof Before);
    DeviceCount = 3;
    CircuitInputCount = 2;
    CircuitOutputCount = 1;
    Devices[2].NumInputs = 5;
    Sources[7][8].SourcePin = 9;
    Positions[100].Y = -1;
    Take(&Before);
    if (!ReadCircuitFile(Scratch)) {
        Take(&After);
        if (!Same(Before, After)) std::abort();
        return 0;
    }
    if (DeviceCount > MaxDevices || CircuitInputCount > MaxCircuitInputs || CircuitOutputCount > MaxCircuitOutputs)
        std::abort();
    for (int i = 1; i <= DevicesInUse(); ++i)
        if (Devices[i].NumInputs > MaxPins) std::abort();
    Take(&After);
    if (!WriteCircuitFile(Scratch)) std::abort();
    if (!ReadCircuitFile(Scratch)) std::abort();
    Take(&Again);
    if (!Same(After, Again)) std::abort();
    return 0;
}
