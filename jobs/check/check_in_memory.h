// SPDX-License-Identifier: MIT
// The check of the circuit a running program holds, for the web page's
// Check: the text report `korvane check TESTS FILE` writes for that
// circuit saved as FILE, and the program's circuit as it was afterwards.
#pragma once

#include <string>

#include "check/test_file.h"

// Writes the circuit in the tables to a new file at scratch_path (as Save
// writes it; nothing may stand there), checks that file against tests as
// `korvane check` checks one file, and gives its text report with the
// file named `shown`. Every circuit table and count, and the circuit
// counted as saved, are put back as they were, and the file removed. False, with nothing changed, when the
// circuit cannot be written (a count beyond its table) or the file not
// made.
bool CheckCircuitInMemory(const TestFile& tests, const std::string& scratch_path, const std::string& shown,
                          std::string* report);
