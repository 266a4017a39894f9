#include "simulation/engine.h"

// Not built yet: filled in by its own change.
void ApplyCircuitInputs() {}
void GatherDeviceInputs(int) {}
void EvaluateDevice(int) {}
void SetClockPins(int) {}
void EvaluateCircuit() {}
void ClockCycle() {}
void EvaluateInDeviceOrder() {}
