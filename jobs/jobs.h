// SPDX-License-Identifier: MIT
// The command-line jobs: work without the emulated PC, named by the first
// argument (`korvane check ...`). Each runs, writes its output and ends;
// none starts a front-end.
#pragma once

// Runs a command-line job when argv names one (check, tests, truth, link, verilog, import; `--` ends the search);
// true with *status set when it did, false when argv is the interactive program's.
bool RunCommandLineJob(int argc, char** argv, int* status);
