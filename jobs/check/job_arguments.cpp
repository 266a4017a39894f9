// SPDX-License-Identifier: MIT
// The command line of one job.
#include "check/job_arguments.h"

#include <cstdio>

#include "machine/outside_text.h"

// Splits a job's command line in one pass from left to right, matching options against the table
// the job supplies and storing them under their long names. Mistakes all go through JobUsageError,
// which quotes the message because it can hold text the user typed. Its result is always 2, so the
// parser's "== 0" after a call is a short way to return false.
int JobUsageError(const char* job, const std::string& what) {
    std::fprintf(stderr, "korvane %s: %s\nTry 'korvane %s --help'.\n", job, QuoteOutsideText(what).c_str(), job);
    return 2;
}

namespace {

// The option of that long or short name, or null.
const JobOption* FindOption(const std::vector<JobOption>& known, const std::string& name) {
    // The null test comes first because comparing a std::string with a null pointer is undefined.
    // The pointer returned points into known.
    for (const JobOption& option : known)
        if (name == option.name || (option.short_name && name == option.short_name)) return &option;
    return nullptr;
}

}  // namespace

// Appends to *out and leaves what it has gathered there on failure, so callers pass a fresh one.
bool ParseJobArguments(const char* job, int argc, char** argv, const std::vector<JobOption>& known, JobArguments* out) {
    bool only_operands = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument are operands too.
        if (only_operands || arg.size() < 2 || arg[0] != '-') {
            out->operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_operands = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on, so a mistake later in the line is still reported instead of the
            // help.
            out->help = true;
            continue;
        }
        // Only long options are split at "=": "--jobs=4" gives "--jobs" and "4", while "-j=4" is
        // looked up whole and refused. With npos, substr takes the entire argument.
        const size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const JobOption* option = FindOption(known, name);
        if (!option) return JobUsageError(job, "unknown option '" + name + "'") == 0;
        if (!option->takes_value) {
            if (equals != std::string::npos) return JobUsageError(job, "option " + name + " takes no value") == 0;
            out->options.push_back({option->name, ""});
            continue;
        }
        if (equals == std::string::npos && i + 1 >= argc) return JobUsageError(job, "option " + name + " needs a value") == 0;
        // The next argument is taken as the value whatever it looks like, so "--jobs --help" gives
        // --jobs the value "--help". "--jobs=" gives an empty value, left to the job to judge.
        out->options.push_back({option->name, equals != std::string::npos ? arg.substr(equals + 1) : argv[++i]});
    }
    return true;
}
