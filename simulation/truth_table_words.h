// The truth table 64 rows at a time: one bit of a 64-bit word per row,
// every device computed for 64 rows with word-wide logic.
//
// It serves the circuits whose printed outputs the row alone decides: no
// flip-flop, and every device driven only by circuit inputs, the clock and
// lower-numbered devices, so that the pass in device order settles every
// device from the row's inputs whatever the row before left behind. The
// values it reads that no row writes (pins outside the counts, pins 3 to 8,
// devices not in use) must be 0 or 1, as the engine stores them.
#pragma once

// Writes the lines of rows 0 to last_row (at most 32767), each as the
// truth table writes it, and returns true; touches no table. Returns false,
// writing nothing, when the circuit is not one of those above. Called by
// PrintTruthTable, which then runs the last row on the tables to leave
// them in the state the last row leaves.
bool WriteTruthRowsByWords(int last_row);

// Writes text (rows that end in CR LF) to the truth table's output of the
// moment: each CR LF becomes one line end there. Defined by the truth table.
void WriteTruthText(const char* text, int length);
