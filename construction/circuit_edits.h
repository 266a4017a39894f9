// SPDX-License-Identifier: MIT
// The edits the Alter menu runs once its pop-ups have closed. Each runs in
// the main text window from the cursor, asks its questions with AskNumber
// and its relatives (construction/new_circuit.h) and changes the circuit
// tables as each answer is read. An answer that would reach outside a table
// is asked again; an edit that would take a table past its capacity ends
// with a one-line message and changes nothing.
#pragma once

// Gate edits.
// Gate, Add: appends device DeviceCount + 1 (unplaced: its X stays 0).
void AddGate();
// Gate, Type: a new Kind for one device; one output, one input for type 6.
void ChangeGateType();
// Gate, Inputs, Add: one more input pin on a device and its source.
void AddGateInput();
// Gate, Inputs, Change: the source of one input pin, device and pin asked.
void ChangeGateInput();
// Gate, Move: new screen coordinates for one device.
void MoveGate();

// Circuit edits.
// Circuit, Inputs, Add: one more circuit input (no wiring, no value set).
void AddCircuitInput();
// Circuit, Outputs, Add: one more circuit output and the pin it shows.
void AddCircuitOutput();
// Circuit, Outputs, Delete: carries no edit; writes only the heading
// "Circuit Outputs " and a line end.
void DeleteCircuitOutput();
