// The Show command: the circuit as a schematic in graphics mode.
#pragma once

// Called by the command loop for the key S. Returns with graphics still on,
// ViewFlag 'S' and the key that ended the view in CommandKey.
void ShowCircuit();

// Asks on a coordinate grid for the position of every unplaced device.
void PlaceDevices();
