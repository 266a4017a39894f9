// The Truth command: one clocked row per combination of circuit inputs.
#pragma once

// Called by the command loop for the key T.
void PrintTruthTable();

// Where the truth table's text goes; PrintTruthTable uses the console's.
struct TruthTableOutput { void (*text)(const char* cp437, int length, void* context);
                          void (*line_end)(void* context); void* context; };
void WriteTruthTable(const TruthTableOutput& out);
