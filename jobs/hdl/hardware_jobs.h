// SPDX-License-Identifier: MIT
// The hardware jobs of the command line, run without the emulated PC:
//   korvane verilog [--settled] [--module NAME] [--names FILE] [-o FILE] CIRCUIT
//   korvane import [-o FILE.KVN] [--names FILE] NETLIST.json
// The import's --names writes the names file of the circuit it makes
// (names/names_file.h); the Verilog's --names reads one and names the ports
// after the netlist's inputs and outputs.
#pragma once

// The usage lines of the two jobs, as their --help prints them.
extern const char VerilogJobUsage[];
extern const char ImportJobUsage[];

// Each runs its job on argv (argv[0] the job's name, then its arguments)
// and returns the exit status: 0 done, 1 the job failed, 2 a wrong command
// line, each failure with one line on standard error.
int RunVerilogJob(int argc, char** argv);
int RunImportJob(int argc, char** argv);
