// SPDX-License-Identifier: MIT
// The lean passes of a truth table's row-by-row plan made shorter for the
// rows before the last one: no row's digits, signals or their order
// change, and the full passes, which the last of those rows runs, stay as
// planned.
#pragma once

#include "simulation/table_forms/truth_table_plan.h"

// Takes out of every op whose terms are bits of its index the terms its
// tables do not depend on; then, while one is found, computes a gate P
// inside the op C of the lean pass in device order that alone reads it,
// P's terms joining C's (MaxFusedTerms at most) and P's table put into
// C's, and takes P's op out of its pass:
// - P in the pass in device order, read by no other op of either lean
//   pass and no circuit output, scheduled before C, not reading itself,
//   and none of the ops between them writing a cell P reads (P's cells are
//   then written only by the full passes; the plan's `unseen` gates and
//   every op of the lean passes read them not);
// - P in the evaluate pass, C the one op of the pass in device order that
//   reads P's result before P's own op there computes it again (the
//   evaluate pass reads only cells no op writes).
// Marks every op as writing Q-bar, which the laid-out rows
// (truth_table_compact.h) write with Q in any case. Leaves the passes'
// groups to be made again.
void SlimLeanPasses(TablePass* evaluate, TablePass* in_order);
