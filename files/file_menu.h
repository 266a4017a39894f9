// SPDX-License-Identifier: MIT
// The File command: the Files pop-up, the listing of circuit files and the
// name entry for Save and Load.
#pragma once

void FileMenu();

// Loads the circuit file named on the command line: shown (CP437, a path)
// in the Load window, opened by disk_name, the name as the command line
// gave it, whatever its characters (the rules for typed names are not
// applied to it). A failure shows the message of File, Load with the tone
// ("File not found.", "Cannot read the file.", "Not a circuit file."); the
// text screen is saved and restored around it.
void LoadNamedCircuit(const char* shown, const char* disk_name);
