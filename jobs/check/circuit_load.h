// SPDX-License-Identifier: MIT
// A circuit file loaded for a job: fresh tables, the file read with
// exactly the checks of File, Load, and a copy of the loaded circuit that
// each case of a test starts from.
#pragma once

#include <string>

#include "circuit/circuit.h"

// Every circuit table and count, as one copy.
using CircuitSnapshot = CircuitCopy;

// Loads the circuit file at path (as the disk names it) into empty tables,
// as `korvane FILE` would: "" when it loaded, else the message the File
// menu shows ("Not a circuit file.", "Cannot read the file."). A file that
// File, Load takes although it ends before its counts say, or holds no
// number at all, is "Not a circuit file: the file ends before device 3."
// (or inside it, or "it holds no circuit"). Only a
// regular file is opened for reading; a FIFO, a device or a folder cannot
// be read. Writes nothing anywhere.
std::string LoadCircuitForJob(const std::string& path);

// Copies the tables into *copy, and puts a copy back as it was taken.
void TakeCircuitSnapshot(CircuitSnapshot* copy);
void RestoreCircuitSnapshot(const CircuitSnapshot& copy);
