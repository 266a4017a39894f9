// SPDX-License-Identifier: MIT
// The Truth command: one clocked row per combination of circuit inputs,
// written to the console or to any other place that takes text.
#pragma once

// Where the truth table's text goes; PrintTruthTable uses the console's.
struct TruthTableOutput { void (*text)(const char* cp437, int length, void* context);
                          void (*line_end)(void* context); void* context; };
void WriteTruthTable(const TruthTableOutput& out);   // the whole table: header, rows, tones, state left

// The whole table on the console, from the cursor, scrolling the window.
void PrintTruthTable();
