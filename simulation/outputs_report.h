// SPDX-License-Identifier: MIT
// The table of circuit output values written after Evaluate and Clock.
#pragma once

// Writes the table of circuit outputs (TRUE or FALSE for each, up to the
// first empty entry or entry 50) from the cursor, then a blank line.
void ReportCircuitOutputs();
