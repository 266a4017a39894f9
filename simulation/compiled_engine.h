// The evaluation engine's passes on the compiled form of the circuit
// (simulation/compiled_circuit.h): the same passes as simulation/engine.h,
// with the same values, tones and delays, but each touching only the pins
// it writes. The engine's operations run these unless the reference path
// is chosen (ActiveEnginePath in simulation/engine.h).
#pragma once

// Copies circuit input values into the pins wired to circuit inputs.
void CompiledApplyCircuitInputs();
// Writes v (1 or 0) into the pins wired to the clock.
void CompiledSetClockPins(int v);
// Circuit inputs applied, every device's inputs gathered, then every
// device computed: one synchronous step.
void CompiledEvaluateCircuit();
// Circuit inputs applied, then each device gathered and at once computed,
// in number order.
void CompiledEvaluateInDeviceOrder();
// The passes of one truth table row: clock 1, a pass, clock 0, the pass in
// device order. Called by the truth table.
void CompiledTruthTableRowPasses();
