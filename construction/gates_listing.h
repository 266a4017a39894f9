// The Gates command: every device with its wiring and pin values, then the
// circuit outputs.
#pragma once

// Called by the command loop for the key G.
void ListGates();
