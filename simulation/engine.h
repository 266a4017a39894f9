// The evaluation engine: one synchronous step of the whole circuit per
// pass, the clock pulse, and the in-order pass of the truth table.
// Works on the circuit tables only and keeps no state of its own: a
// flip-flop's state is its own OutputValues[i][1]. Devices, pins and
// circuit inputs beyond the tables are skipped, or read as 0 where a pin
// is driven by one.
#pragma once

#include <cstdint>

// Which form the passes below run on. Compiled, the program's default: the
// same passes on the compiled form of the circuit (simulation/
// compiled_engine.h), with the same values, tones and delays. Reference:
// the plain passes of engine.cpp as written out there, which the tests
// and the fuzz target hold the compiled form to.
enum class EnginePath : uint8_t { Compiled, Reference };
extern EnginePath ActiveEnginePath;

// Copies circuit input values into every device input pin wired to one;
// pins wired to the clock or a device stay. Called by EvaluateCircuit,
// EvaluateInDeviceOrder and the graphic view's I key.
void ApplyCircuitInputs();
// Copies into device i's input pins the present outputs of the devices
// driving them; pins wired to a circuit input or the clock stay.
void GatherDeviceInputs(int i);
// Computes device i's Q from its inputs (and its present Q, for the level-
// triggered flip-flops), then Q-bar as its complement, for every device.
// An SR flip-flop clocked with S = R = 1 keeps Q and sounds 700 ms of tones.
void EvaluateDevice(int i);
// Writes v (1 or 0) into every input pin wired to the clock.
void SetClockPins(int v);
// One evaluate pass: circuit inputs applied, all device inputs gathered,
// then all devices computed, so a signal crosses one device per pass.
// Called by the Evaluate command, ClockCycle and the truth table.
void EvaluateCircuit();
// One clock pulse: clock 1, evaluate, clock 0, evaluate. Leaves 0 in every
// pin wired to the clock. Called by the Clock command and the graphic view.
void ClockCycle();
// One pass that gathers and computes device by device in number order, so
// each device sees the fresh outputs of lower-numbered ones. Called by the
// truth table.
void EvaluateInDeviceOrder();
