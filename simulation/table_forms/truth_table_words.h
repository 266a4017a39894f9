// SPDX-License-Identifier: MIT
// The truth table 64 rows at a time, bit-parallel: one bit of a 64-bit
// word per row, each gate computed for 64 rows at once with word-wide
// logic, four such words side by side.
//
// It serves the circuits whose cone of influence (the devices that the
// printed outputs depend on, down to the circuit inputs) the row alone
// decides: no flip-flop, each device driven by circuit inputs, the clock and
// lower-numbered devices, so that the pass in device order settles them
// from the row's inputs whatever the row before left behind (levelized by
// their numbers). The cone and every other device that can be computed so
// are computed by words; the rest, flip-flops among them, run beside them
// one row at a time (the sequential form's rows besides), reading the Q
// the word-computed devices end each row with. The values it reads that no
// row writes (pins outside the counts, pins 3 to 8, devices not in use)
// must be 0 or 1, as the engine stores them.
#pragma once

#include "simulation/truth_table.h"

// Writes the lines of rows 0 to last_row (below 32768) to `out`, each as
// the truth table writes it, and returns true, leaving in OutputValues the
// Q and Q-bar of every device in use as the last row leaves them; nothing
// else in the tables changes. Returns false, writing nothing and changing
// no table, when the circuit is not one of those above.
bool WriteRowsByWords(const TruthTableOutput& out, int last_row);
