// SPDX-License-Identifier: MIT
// Circuit files: one whole number per line, CR LF line ends, no header.
#pragma once

#include <string>

// Writes the circuit tables to the file `name` (CP437, as typed), through a
// new file beside it that is flushed and renamed over it only when
// complete; only a new file or a regular file someone may write is replaced
// (ReplaceFileWith). Counts are written as the tables hold them; a count
// below 1 writes no entries for its loop. False (the old file untouched,
// the partial file removed) when anything fails or is refused, and for a
// circuit the file could not carry (a count or a NumInputs beyond its
// table). A written circuit is kept as the one last saved
// (KeepCircuitAsSaved).
bool WriteCircuitFile(const char* name);

// Why a load failed.
enum CircuitFileFault {
    NoFault,           // the file was loaded
    NotACircuitFile,   // read in full, but no circuit file Korvane can hold
    CannotReadFile,    // the file could not be opened or read
};

// Reads and checks the whole file before touching a table; stores it field
// by field only when it is a good circuit file, clearing nothing first, so
// everything beyond the new counts keeps what it held. False, with nothing
// changed, for a file that cannot be opened or read, an item that is no
// whole number, or a count past a capacity; counts and pin counts are
// checked as written, before they are cut to their fields. A negative count
// is taken as the writer writes it: the count is stored and no entries are
// read for it. When fault is given it receives why (NoFault after a load).
// A loaded circuit is kept as the one last loaded (KeepCircuitAsSaved).
bool ReadCircuitFile(const char* name, CircuitFileFault* fault = nullptr);

// Reads the circuit file as ReadCircuitFile does, opened by its name as the
// disk holds it (the command line's bytes), not CP437. Called for the file
// named on the command line; errno tells why it could not be opened.
bool ReadCircuitFileOnDisk(const char* disk_name, CircuitFileFault* fault = nullptr);

struct FileReader;
// Reads and checks a circuit from a file the caller has opened, exactly as
// ReadCircuitFile does once it has opened its file, and stores it on the
// same terms; the reader stays open. For the command-line jobs, which open
// the files named on the command line themselves (as the disk names them,
// refusing what is no regular file).
bool ReadCircuitFrom(FileReader* reader, CircuitFileFault* fault);

// Writes the circuit to a new file by the same safe write as Save, but
// never over anything: false (errno EEXIST) when something stands at the
// name. disk_name is as the disk holds it (UTF-8), not CP437. Does not
// change the circuit kept as saved.
bool WriteNewCircuitFile(const char* disk_name);

// The bytes WriteCircuitFile would write for the circuit in the tables,
// into *bytes, for a caller that writes them itself (the command-line jobs,
// by a name as the disk holds it). False, *bytes untouched, for a circuit
// the file could not carry. Does not change the circuit kept as saved.
bool FormatCircuitFile(std::string* bytes);

// Notes the circuit in the tables as the one last saved or loaded.
void KeepCircuitAsSaved();

// The file bytes of the circuit last saved or loaded, and those bytes made
// that circuit again: for a caller that loads other circuits for a while
// and must leave what counts as saved as it was.
std::string KeptCircuitBytes();
void RestoreKeptCircuit(const std::string& bytes);

// True when the circuit in the tables is not the one last saved or loaded
// (the empty circuit if neither happened): what Save would write now
// differs from what that circuit would write.
bool CircuitDiffersFromSaved();
