// SPDX-License-Identifier: MIT
// The table of command-line jobs and the dispatch to them.
#include "jobs/jobs.h"

#include <cstring>

#include "check/check_jobs.h"
#include "hdl/hardware_jobs.h"

namespace {

// One job: its name, its usage line, and what runs it (with argv[0] its name).
struct CommandLineJob {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

const CommandLineJob Jobs[] = {
    {"check", CheckJobUsage, RunCheckJob},
    {"tests", TestsJobUsage, RunTestsJob},
    {"truth", TruthJobUsage, RunTruthJob},
    {"link", LinkJobUsage, RunLinkJob},
    {"verilog", VerilogJobUsage, RunVerilogJob},
    {"import", ImportJobUsage, RunImportJob},
};

}  // namespace

// Only the first argument names a job: anything after an option, or after
// "--", is the interactive program's (so `korvane -- check` loads a file
// named check).
bool RunCommandLineJob(int argc, char** argv, int* status) {
    if (argc < 2) return false;
    for (const CommandLineJob& job : Jobs)
        if (std::strcmp(argv[1], job.name) == 0) {
            *status = job.run(argc - 1, argv + 1);
            return true;
        }
    return false;
}
