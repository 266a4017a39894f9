// SPDX-License-Identifier: MIT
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

#include "simulation/truth_table.h"

// Writes the lines of rows 0 to last_row (below 32768) to `out`, each as
// the truth table writes it, and returns true; touches no table. Returns
// false, writing nothing, when the circuit is not one of those above.
bool WriteRowsByWords(const TruthTableOutput& out, int last_row);
