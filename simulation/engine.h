// The evaluation engine: one synchronous step of the whole circuit per
// pass, the clock pulse, and the in-order pass of the truth table.
// Works on the circuit tables only and keeps no state of its own.
#pragma once

// Copies circuit input values into every device input pin wired to one.
void ApplyCircuitInputs();
// Copies into device i's input pins the outputs of the devices driving them.
void GatherDeviceInputs(int i);
// Computes device i's outputs from its inputs (and its Q, for flip-flops).
void EvaluateDevice(int i);
// Writes v (1 or 0) into every input pin wired to the clock.
void SetClockPins(int v);
// One evaluate pass: all inputs gathered, then all devices computed.
void EvaluateCircuit();
// One clock pulse: clock 1, evaluate, clock 0, evaluate.
void ClockCycle();
// One pass that gathers and computes device by device in number order.
void EvaluateInDeviceOrder();
