#include "simulation/input_values.h"

// Not built yet: filled in by its own change.
void EnterInputValues() {}
