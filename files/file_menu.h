// The File command: the Files pop-up, the listing of circuit files and the
// name entry for Save and Load.
#pragma once

// Called by the command loop for the key F.
void FileMenu();

// Loads the circuit file `name` (CP437, a path as given) as File, Load
// loads a typed name: the same checks, and on refusal the same message
// with the tone in the Load window, which shows the name; the text screen
// is saved and restored around it. Called by the start-up for the file
// named on the command line.
void LoadNamedCircuit(const char* name);
