// SPDX-License-Identifier: MIT
// The lean passes of a truth table's row-by-row plan made shorter for the
// rows before the last one: no row's digits, signals or their order
// change, and the full passes, which the last of those rows runs, stay as
// planned.
#pragma once

#include "simulation/table_forms/truth_table_plan.h"

// Takes out of every op whose terms are bits of its index the terms its
// tables do not depend on; then, while one is found, computes inside op C
// of the lean pass in device order a gate P that only C reads (no other op
// of either lean pass, and no circuit output), P scheduled before C, not
// reading itself, and none of the ops between them writing a cell P reads:
// P's terms join C's (MaxFusedTerms at most), P's table is put into C's,
// and P's op is taken out of the pass. Leaves the passes' groups to be
// made again. P's cells are then written only by the full passes; the
// plan's `unseen` gates and every op of the lean passes read them not.
void SlimLeanPasses(TablePass* evaluate, TablePass* in_order);
