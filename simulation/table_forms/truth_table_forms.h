// SPDX-License-Identifier: MIT
// The truth table's forms. The table a command writes takes the fastest
// form that fits the circuit: bit-parallel, 64 rows to a word, where the
// outputs' cone of influence is combinational and levelized by device
// number; else row by row on a plan compiled for the table. The reference
// form runs every row on the tables by the reference passes, and the tests
// hold the fast forms to it.
#pragma once

#include "simulation/truth_table.h"

enum class TableForm : unsigned char {
    Fastest,            // 64 rows at a time where the circuit allows, else row by row on a form built for the table
    Reference,          // every row by the reference passes, on the tables
    FastestLaneByLane,  // as Fastest, the row-by-row levels run lane by lane as where the processor lacks the vector form
};

// The whole table, as WriteTruthTable writes it, in the given form.
void WriteTruthTableBy(TableForm form, const TruthTableOutput& out);

// Whether the row-by-row form's levels (truth_table_levels.h) run lane by
// lane even where the processor has their vector form, as the web edition
// runs them; until told otherwise, they take the vector form where there
// is one. For the tests, which hold both to the reference.
void RunLevelsLaneByLane(bool lane_by_lane);
