// The File command: the Files pop-up, the listing of circuit files and the
// name entry for Save and Load.
#pragma once

void FileMenu();

// Loads the circuit file `name` (CP437, a path as given) as File, Load
// loads a typed name: the same checks, and on refusal the same message with
// the tone in the Load window, which shows the name; the text screen is
// saved and restored around it.
void LoadNamedCircuit(const char* name);
