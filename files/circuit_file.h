// Circuit files: one whole number per line, CR LF line ends, no header.
#pragma once

// Writes the circuit tables to the file `name`, through a new file beside
// it renamed over it when complete. False (the old file untouched, the
// partial file removed) when anything fails.
bool WriteCircuitFile(const char* name);

// Reads and checks the whole file before touching a table; stores it field
// by field only when it is a good circuit file. False, with nothing
// changed, for a read error, an item that is no whole number or a count
// past a capacity.
bool ReadCircuitFile(const char* name);
