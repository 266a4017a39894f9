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
    // The test is made on the open descriptor, not on the path, so the file examined is the one
    // that will be read even if the name is replaced meanwhile.
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// How many fields the open file holds as the circuit reader takes them
// (blanks, tabs, line ends and bytes below 32 passed over, an item, the
// rest of its line skipped; code 26 ends the file), counting no further
// than enough. Reads the file again from its start.
int FieldsInFile(int fd, int enough) {
    if (lseek(fd, 0, SEEK_SET) != 0) return enough;
    int fields = 0;
    bool in_line = false;   // inside the line of a field, after its item began
    char block[4096];
    for (ssize_t got; fields < enough && (got = read(fd, block, sizeof block)) > 0;)
        for (ssize_t i = 0; i < got && fields < enough; ++i) {
            const unsigned char c = static_cast<unsigned char>(block[i]);
            if (c == 26) return fields;
            if (c == '\r' || c == '\n') in_line = false;
            else if (!in_line && c > 32) {
                ++fields;
                in_line = true;
            }
        }
    return fields;
}

// The fields the circuit in the tables takes in its file, as loaded: the
// three counts, two per circuit output, and per device its three numbers,
// two per input pin and its position.
int FieldsOfCircuit() {
    int fields = 3 + 2 * (CircuitOutputCount > 0 ? CircuitOutputCount : 0);
    for (int i = 1; i <= DeviceCount; ++i) fields += 5 + 2 * Devices[i].NumInputs;
    return fields;
}

// Where a file of `fields` fields ends short of the circuit in the tables:
// "" when it holds them all, else "the file ends before device 3" or the like.
std::string WhereFileEnds(int fields) {
    if (fields == 0) return "it holds no circuit";
    if (fields < 3) return "the file ends inside its three counts";
    int at = 3;
    auto place = [&](int start, int size, const std::string& what) {
        return fields == start ? "the file ends before " + what : fields < start + size ? "the file ends inside " + what : "";
    };
    for (int k = 1; k <= CircuitOutputCount; at += 2, ++k)
        if (const std::string where = place(at, 2, "circuit output " + std::to_string(k)); !where.empty()) return where;
    for (int i = 1; i <= DeviceCount; ++i) {
        const int size = 5 + 2 * Devices[i].NumInputs;
        if (const std::string where = place(at, size, "device " + std::to_string(i)); !where.empty())
            return where + " (of " + std::to_string(DeviceCount) + ")";
        at += size;
    }
    return "";
}

}  // namespace

std::string LoadCircuitForJob(const std::string& path) {
    ClearCircuitTables();
    FileReader reader{OpenRegularFile(path)};
    if (reader.Descriptor < 0) return "Cannot read the file.";
    CircuitFileFault fault = CannotReadFile;
    ReadCircuitFrom(&reader, &fault);
    // The reader takes a missing field as 0, as File, Load does; a job
    // takes a file cut short for the damaged file it is.
    const std::string short_by = fault == NoFault ? WhereFileEnds(FieldsInFile(reader.Descriptor, FieldsOfCircuit())) : "";
    CloseFileReader(&reader);
    if (!short_by.empty()) return "Not a circuit file: " + short_by + ".";
    if (fault == NoFault) return "";
    return fault == NotACircuitFile ? "Not a circuit file." : "Cannot read the file.";
}

void TakeCircuitSnapshot(CircuitSnapshot* copy) { CopyCircuit(copy); }

void RestoreCircuitSnapshot(const CircuitSnapshot& copy) { PutCircuitBack(copy); }
