// SPDX-License-Identifier: MIT
// Loading a circuit file for a job, and the copy each case starts from.
#include "check/circuit_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/circuit_file.h"
#include "services/directory.h"

namespace {

// Opens path for reading when it is a regular file; -1 otherwise. The
// open does not wait for a FIFO's writer, nor take a terminal.
int OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The test is made on the open descriptor, not on the path, so the file examined is the one
    // that will be read even if the name is replaced meanwhile.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The tables are cleared before the open, so a path that cannot be opened does not leave the
// circuit loaded before it in place.
std::string LoadCircuitForJob(const std::string& path) {
    ClearCircuitTables();
    FileReader reader{OpenRegularFile(path)};
    if (reader.Descriptor < 0) return "Cannot read the file.";
    // Starts as a failure, so that a read which returned without setting it would not pass for a
    // loaded circuit.
    CircuitFileFault fault = CannotReadFile;
    ReadCircuitFrom(&reader, &fault);
    CloseFileReader(&reader);
    if (fault == NoFault) return "";
    return fault == NotACircuitFile ? "Not a circuit file." : "Cannot read the file.";
}

// Each sizeof takes in a whole table, unused entries too, so the cost does not depend on the
// circuit. The snapshot's arrays must keep the dimensions of the tables, or memcpy would run past
// one of them.
void TakeCircuitSnapshot(CircuitSnapshot* copy) {
    std::memcpy(copy->devices, Devices, sizeof Devices);
    std::memcpy(copy->sources, Sources, sizeof Sources);
    std::memcpy(copy->input_values, InputValues, sizeof InputValues);
    std::memcpy(copy->output_values, OutputValues, sizeof OutputValues);
    std::memcpy(copy->circuit_input_values, CircuitInputValues, sizeof CircuitInputValues);
    std::memcpy(copy->circuit_outputs, CircuitOutputs, sizeof CircuitOutputs);
    std::memcpy(copy->positions, Positions, sizeof Positions);
    copy->device_count = DeviceCount;
    copy->circuit_input_count = CircuitInputCount;
    copy->circuit_output_count = CircuitOutputCount;
}

// Mirrors TakeCircuitSnapshot table for table. The value tables go back along with the wiring, so
// levels left by one run do not reach the next; a table added to one function and not to the other
// would carry over.
void RestoreCircuitSnapshot(const CircuitSnapshot& copy) {
    std::memcpy(Devices, copy.devices, sizeof Devices);
    std::memcpy(Sources, copy.sources, sizeof Sources);
    std::memcpy(InputValues, copy.input_values, sizeof InputValues);
    std::memcpy(OutputValues, copy.output_values, sizeof OutputValues);
    std::memcpy(CircuitInputValues, copy.circuit_input_values, sizeof CircuitInputValues);
    std::memcpy(CircuitOutputs, copy.circuit_outputs, sizeof CircuitOutputs);
    std::memcpy(Positions, copy.positions, sizeof Positions);
    DeviceCount = copy.device_count;
    CircuitInputCount = copy.circuit_input_count;
    CircuitOutputCount = copy.circuit_output_count;
}
