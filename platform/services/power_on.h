// Powering the emulated PC on: one routine for every start of the program.
#pragma once

#include "machine/frontend.h"
#include "machine/machine.h"

// Resets the machine to its power-on state with the given adapter and
// attaches the front-end (MachineReset), then resets the console and the
// graphics library (ConsoleReset, GraphReset), and registers no handler of
// an abnormal end (machine/machine_abnormal_end.h). Called by main() before
// MainProgram, and by the tests, the fuzz targets and the guide's title
// camera before they run the program or a part of it. Leaves the machine
// as at power-on: no text mode set, nothing registered, no graphics mode.
void PowerOn(const AdapterInfo* adapter, const FrontendOps* frontend);
