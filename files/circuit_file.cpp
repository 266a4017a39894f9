#include "files/circuit_file.h"

// Not built yet: filled in by its own change.
bool WriteCircuitFile(const char*) { return false; }
bool ReadCircuitFile(const char*) { return false; }
