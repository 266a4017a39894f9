// The truth table row by row, for any circuit: flip-flops, feedback, pins
// wired anywhere. Built for the table in hand: every source resolved once
// to the cell it reads, the devices in number order, the values of the
// rows kept in its own cells rather than in the tables. It needs the values
// the rows read to be 0 or 1, as the engine stores them.
#pragma once

#include "simulation/truth_table.h"

// Writes the lines of rows 0 to last_row (below 32768; nothing when it is
// below 0) to `out`, each with the SR signals the reference passes give
// it, leaves in OutputValues the Q and Q-bar of every device in use as
// those rows leave them, and returns true. Nothing else in the tables
// changes: every other value the rows write, the next row's passes write
// again before they read it. Returns false, writing and changing nothing,
// when a value the rows would read is neither 0 nor 1.
bool WriteRowsSequential(const TruthTableOutput& out, int last_row);
