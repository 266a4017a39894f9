// SPDX-License-Identifier: MIT
// The circuit files a check covers: each path named, as given, or for a
// folder every .KVN / .kvn file under it, sorted by name.
#pragma once

#include <string>
#include <vector>

// Appends to *files the circuit files of path: path itself when it is no
// folder (a missing file is checked, and fails, like any other), else the
// ordinary files under it whose names end in ".kvn" in any case, folder by
// folder in byte order of their names. Names beginning with a point are
// passed over; links to folders are not followed. Returns false with
// *error set when a folder cannot be read.
bool CollectCircuitFiles(const std::string& path, std::vector<std::string>* files, std::string* error);
