// SPDX-License-Identifier: MIT
// The New command's dialogue, and the questions the Alter edits share.
#pragma once

#include <cstdint>

// Asks every question of a new circuit in the main text window. Expects
// the circuit cleared (ClearCircuit).
void EnterNewCircuit();

// Writes prompt and a line end, then reads one whole number from the next
// typed line and drops the rest of that line.
int16_t AskNumber(const char* prompt);

// Like AskNumber, but asks again while the answer lies outside lo..hi:
// how every answer that is used as a count or an index is kept inside
// its table.
int16_t AskNumberWithin(const char* prompt, int lo, int hi);

// Like AskNumberWithin for a byte field: asks again while the low 8 bits
// of the answer (what the field would hold) lie outside lo..hi, and
// returns those 8 bits.
uint8_t AskByteWithin(const char* prompt, int lo, int hi);

// Asks for the source of input pin j of device i and stores it in
// Sources[i][j]. The caller has written the heading that names the pin.
// i and j must be a device and pin number (1..MaxDevices, 1..MaxPins).
// A source device above MaxDevices, a pin outside 1..MaxPins on a device
// source and a circuit input above MaxCircuitInputs are asked again.
void AskInputSource(int i, int j);

// For every input pin j of device i in use: writes "For input number j
//   (If circuit input or clock enter 0)" and asks its source
// (AskInputSource). i must be a device number.
void AskInputSources(int i);

// Writes "For output k" and asks for the device pin that circuit output k
// shows, storing it in CircuitOutputs[k]. The device number must be 1 to
// MaxDevices: 0 and anything above are refused and the question asked
// again. The pin is asked only for a device whose type is above 6, else it
// is 1. k must be 1..MaxCircuitOutputs.
void AskCircuitOutput(int k);
