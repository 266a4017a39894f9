// The Truth command: one clocked row per combination of circuit inputs.
#pragma once

// Called by the command loop for the key T.
void PrintTruthTable();
