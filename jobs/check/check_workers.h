// SPDX-License-Identifier: MIT
// Checking many circuit files side by side, each in a worker process of
// its own, so that no file can bring the run down: a worker that crashes,
// runs out of its memory or takes too long is that file's result, and a
// new worker takes the files still waiting.
#pragma once

#include <string>
#include <vector>

#include "check/test_file.h"
#include "check/test_run.h"

// The longest one file may take unless told, and the address space of a worker.
constexpr int FileTimeLimitSeconds = 30;
constexpr long WorkerMemoryLimitBytes = 1024L << 20;

// Checks the files at paths against tests with `workers` processes
// (at least 1) and returns their results in the order of paths, whatever
// the number of workers; a file whose check takes longer than
// time_limit_s seconds fails with that reason. Writes nothing but its own
// pipes.
std::vector<FileResult> CheckFiles(const TestFile& tests, const std::vector<std::string>& paths, int workers,
                                   int time_limit_s = FileTimeLimitSeconds);
