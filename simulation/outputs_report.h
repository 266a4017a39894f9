// The table of circuit output values written after Evaluate and Clock.
#pragma once

// Called by the command loop after EvaluateCircuit and ClockCycle.
void ReportCircuitOutputs();
