// SPDX-License-Identifier: MIT
// Loading a circuit file for a job, and the copy each case starts from.
#include "check/circuit_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/circuit_file.h"
#include "services/directory.h"

namespace {

// Opens path for reading when it is a regular file; -1 otherwise. The
// open does not wait for a FIFO's writer, nor take a terminal.
int OpenRegularFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string LoadCircuitForJob(const std::string& path) {
    ClearCircuitTables();
    FileReader reader{OpenRegularFile(path)};
    if (reader.Descriptor < 0) return "Cannot read the file.";
    CircuitFileFault fault = CannotReadFile;
    ReadCircuitFrom(&reader, &fault);
    CloseFileReader(&reader);
    if (fault == NoFault) return "";
    return fault == NotACircuitFile ? "Not a circuit file." : "Cannot read the file.";
}

void TakeCircuitSnapshot(CircuitSnapshot* copy) { CopyCircuit(copy); }

void RestoreCircuitSnapshot(const CircuitSnapshot& copy) { PutCircuitBack(copy); }
