// SPDX-License-Identifier: MIT
// The lean passes of a row-by-row plan (truth_table_plan.h) run level by
// level, many devices at once, for the rows between the first and the
// last: every value of a row in one vector of 128 byte cells (0x00 or
// 0xFF), Q-bar read as the complement of Q; the evaluate pass one level,
// in which every device reads the cells as the row began; the pass in
// device order cut into levels whose devices read none of each other's
// results of that level. A level computes each of its devices in the lane
// of its own cell: its up to four terms gathered by precomputed cell
// numbers, their bits the index into the device's table of 16. Built from
// the plan for the table in hand and dropped after it. Where the processor
// has byte permutes over 128 bytes (AVX-512 VBMI) a level is a handful of
// vector instructions; elsewhere, the web edition among them, the same
// levels run lane by lane.
#pragma once

#include <cstdint>

// Lays out the plan's lean passes as levels, the state from PlanCells.now
// (every device they write must have Q-bar the complement of Q there, as
// one row of the lean passes leaves it) and the taps. False, with nothing
// to run, when they do not fit: more than 8 outputs, an op of more than
// four terms or whose index is their sum, more cells than 128, more
// levels than the form keeps, or more lanes than the rows would gain by.
bool BuildLevelRows();
// Runs rows first to first + count - 1 (count 1 to 64) of the lean passes
// on the levels, SR signals sounded after each row's passes, and puts
// into shown[r] the digits row first + r shows: bit n the n-th digit
// written, highest circuit output first.
void RunLevelRows(int first, int count, uint8_t* shown);
// Puts Q and Q-bar of every device the levels write, as the rows run leave
// them, into the plan's cells (PlanCells.now).
void LeaveLevelRows();