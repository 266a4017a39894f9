// SPDX-License-Identifier: MIT
// The truth table's forms. The table a command writes takes the fastest
// form that fits the circuit; the reference form runs every row on the
// tables by the reference passes, and the tests hold the fast forms to it.
#pragma once

#include "simulation/truth_table.h"

enum class TableForm : unsigned char {
    Fastest,     // 64 rows at a time where the circuit allows, else row by row on a form built for the table
    Reference,   // every row by the reference passes, on the tables
};

// The whole table, as WriteTruthTable writes it, in the given form.
void WriteTruthTableBy(TableForm form, const TruthTableOutput& out);
