#include "simulation/outputs_report.h"

// Not built yet: filled in by its own change.
void ReportCircuitOutputs() {}
