#include "construction/circuit_edits.h"

// Not built yet: filled in by its own change.
void AddGate() {}
void ChangeGateType() {}
void AddGateInput() {}
void ChangeGateInput() {}
void MoveGate() {}
void AddCircuitInput() {}
void AddCircuitOutput() {}
