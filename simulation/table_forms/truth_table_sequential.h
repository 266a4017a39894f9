// SPDX-License-Identifier: MIT
// The truth table row by row, for any circuit: flip-flops, feedback, pins
// wired anywhere. Built for the table in hand: every source resolved once
// to the cell it reads, the devices in number order, the values of the
// rows kept in its own cells rather than in the tables. It needs the values
// the rows read to be 0 or 1, as the engine stores them.
#pragma once

#include <cstdint>

#include "simulation/truth_table.h"

// Writes the lines of rows 0 to last_row (below 32768; nothing when it is
// below 0) to `out`, each with the SR signals the reference passes give
// it, leaves in OutputValues the Q and Q-bar of every device in use as
// those rows leave them, and returns true. Nothing else in the tables
// changes: every other value the rows write, the next row's passes write
// again before they read it. Returns false, writing and changing nothing,
// when a value the rows would read is neither 0 nor 1.
bool WriteRowsSequential(const TruthTableOutput& out, int last_row);

// The same rows for some devices only, beside another form that computes
// the rest and writes the rows' text. Plans the rows of the devices in use
// that `computed` marks (index 0 unused) and returns how many of the others
// ("fed") they need the Q of, listed in device order in *fed; returns -1,
// planning nothing, when a value they read is neither 0 nor 1 or one of
// them reads a fed device numbered at or above it in the pass in device
// order. The fed devices must read no computed one.
int PlanRowsBesides(const bool* computed, const uint8_t** fed);
// Runs one row's passes for the planned devices, SR signals included;
// fed_q[n] is the Q that the n-th fed device ends the row with (its Q-bar
// the complement).
void RunRowBesides(int row, const uint8_t* fed_q);
// Leaves in OutputValues the Q and Q-bar of the planned devices as the
// rows run leave them.
void LeaveRowsBesides();
