// SPDX-License-Identifier: MIT
// The command line of one job: options with values, the rest in order.
#pragma once

#include <string>
#include <vector>

// One option a job takes: "--format" (with short name "-f" or null) and
// whether a value follows.
struct JobOption {
    const char* name;
    const char* short_name;
    bool takes_value;
};

struct JobArguments {
    std::vector<std::pair<std::string, std::string>> options;   // name, value, in order
    std::vector<std::string> operands;
    bool help = false;
};

// Splits argv[1..] of job `job` into options and operands ("--" ends the
// options; "--name=value" and "--name value" both work; -h and --help set
// help). On a mistake writes "korvane JOB: what" and "Try 'korvane JOB
// --help'." to standard error and returns false.
bool ParseJobArguments(const char* job, int argc, char** argv, const std::vector<JobOption>& known, JobArguments* out);

// Writes "korvane JOB: what" and the hint to standard error; returns 2.
int JobUsageError(const char* job, const std::string& what);
