// The edits the Alter menu runs once its pop-ups have closed.
#pragma once

// Gate edits.
void AddGate();
void ChangeGateType();
void AddGateInput();
void ChangeGateInput();
void MoveGate();

// Circuit edits.
void AddCircuitInput();
void AddCircuitOutput();
