// The hardware jobs of the command line, run without the emulated PC:
//   korvane verilog [--settled] [--module NAME] [-o FILE] CIRCUIT
//   korvane import [-o FILE.KVN] NETLIST.json
#pragma once

// When argv[1] names a hardware job, runs it and sets *status (0 done, 1
// the job failed, 2 a wrong command line, each failure with one line on
// standard error) and returns true; otherwise returns false and touches
// nothing.
bool RunHardwareJob(int argc, char** argv, int* status);
