// SPDX-License-Identifier: MIT
// The lean passes of a row-by-row plan (truth_table_plan.h) laid out for
// speed, for the rows before the last one: Q and Q-bar of each device in
// two cells side by side, written together by one store from a table of
// both; each op's terms and table in one record, the records of a group of
// one form side by side. Built from the plan after PlanTable, for the
// table in hand, and dropped after it.
#pragma once

#include <cstdint>

// Lays out the plan's lean passes, its cells as they stand (the state the
// rows start from) and its taps. Needs Planned.values_known.
void BuildCompactRows();
// Runs one row's lean passes on the laid-out cells, SR signals included,
// in the order the plan's lean passes sound them.
void RunCompactRow(int row);
// The cell of circuit output k's digit (1 to Planned.outputs), 0 or 1
// after a row.
const uint8_t* CompactTap(int k);
// Puts Q and Q-bar of every device as the rows run leave them back into
// the plan's cells (PlanCells.now), from which the plan's own passes go on.
void LeaveCompactRows();
