// SPDX-License-Identifier: MIT
// The command-line jobs of checking: `korvane check`, `korvane tests`,
// `korvane truth` and `korvane link`. Each takes the arguments after its name (argv[0] is the
// name), writes its output and returns the exit status: 0 done (check:
// every file passed), 1 a file failed or could not be read, 2 a usage or
// test-file error. None of them starts the emulated PC or a front-end.
#pragma once

int RunCheckJob(int argc, char** argv);
int RunTestsJob(int argc, char** argv);
int RunTruthJob(int argc, char** argv);
int RunLinkJob(int argc, char** argv);

// The one-line usage of each, for the list of subcommands.
extern const char CheckJobUsage[];
extern const char TestsJobUsage[];
extern const char TruthJobUsage[];
extern const char LinkJobUsage[];
