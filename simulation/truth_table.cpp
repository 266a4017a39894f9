#include "simulation/truth_table.h"

// Not built yet: filled in by its own change.
void PrintTruthTable() {}
