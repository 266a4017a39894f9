// SPDX-License-Identifier: MIT
// The evaluation engine: the reference passes of every single command (one
// synchronous step of the whole circuit per evaluate pass, the clock pulse,
// and the pass in device order). They keep nothing of their own between
// calls: all they read and write is in the circuit tables, a flip-flop's
// state being its own OutputValues[i][1]. Devices, pins and circuit inputs
// beyond the tables are skipped, or read as 0 where a pin is driven by one.
#pragma once

// Copies circuit input values into every device input pin wired to one;
// pins wired to the clock or a device stay.
void ApplyCircuitInputs();
// Copies into device i's input pins the present outputs of the devices
// driving them; pins wired to a circuit input or the clock stay.
void GatherDeviceInputs(int i);
// Computes device i's Q from its inputs by its kind's rule (and its present
// Q, for the level-triggered flip-flops; a code that is no kind keeps Q),
// then Q-bar as its complement. An SR flip-flop clocked with S = R = 1
// keeps Q and sounds 700 ms of tones. A number that is no device changes
// nothing.
void EvaluateDevice(int i);
// Writes v (1 or 0) into every input pin wired to the clock.
void SetClockPins(int v);
// One evaluate pass: circuit inputs applied, all device inputs gathered,
// then all devices computed, so a signal crosses one device per pass.
void EvaluateCircuit();
// One clock pulse: clock 1, evaluate, clock 0, evaluate. Leaves 0 in every
// pin wired to the clock.
void ClockCycle();
// One pass that gathers and computes device by device in number order, so
// each device sees the fresh outputs of lower-numbered ones.
void EvaluateInDeviceOrder();
