// SPDX-License-Identifier: MIT
// `korvane check`: circuit files against a test file, with a report.
#include <sched.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check/check_jobs.h"
#include "check/check_workers.h"
#include "check/circuit_paths.h"
#include "check/job_arguments.h"
#include "check/report.h"
#include "check/roster.h"
#include "machine/outside_text.h"
#include "names/names_file.h"

// Turns a command line into CheckSettings, then reads the test file, roster and names file before
// looking for circuits, so a bad one ends the job with status 2 and nothing checked. The paths
// grow into one list of found files; the readable ones go to CheckFiles and its results are merged
// back in list order. With a roster they are regrouped by student before the report is formatted.
// The exit status comes from those same final results, so report and status agree.
const char CheckJobUsage[] = "korvane check [--format FORMAT] [--roster FILE] [--jobs N] [--time-limit S] [--names FILE] TESTS PATH...";

namespace {

constexpr int JobsMax = 256;

const char CheckHelp[] =
    "Checks circuit files against a test file (.kvt) and writes a report on standard output.\n"
    "Each PATH is a circuit file, or a folder: every file under it whose name ends in .KVN in any\n"
    "case (.KVN, .kvn, .Kvn...), sorted by name; every other path under it is listed with the\n"
    "reason it was not checked, and a folder that cannot be read is a result of its own. Each case\n"
    "of the test starts from the circuit as loaded; a file that is no circuit file, or ends before\n"
    "its circuit does, is that file's result. See korvane(1) for the test file's steps.\n\n"
    "  --format FORMAT   text (default: one line per file with its points, each case of a failing\n"
    "                    file with its first failure, and 'N passed, N failed'), csv (a row per\n"
    "                    case), json, junit (JUnit XML) or gradescope (the results file of course\n"
    "                    autograders, one JSON object a line per file, or per student with --roster)\n"
    "  --roster FILE     FILE names the students, one a line: a student's files are those under a\n"
    "                    folder of that name or whose names start with it; a student without one\n"
    "                    fails with 'no submission', a second file and a file of no student are noted\n"
    "  --names FILE      FILE is the names file of 'korvane import --names': each failure gives the\n"
    "                    netlist's name of each circuit input and output after its number, as\n"
    "                    '1 (sum)=0'; the json report lists them as \"names\"\n"
    "  --follow-links    check the files symbolic links name (noted in the report); without it a\n"
    "                    link under a folder is listed as not checked\n"
    "  --jobs N, -j N    check N files side by side (default: the cores available), each in a\n"
    "                    worker process of its own: a check that crashes fails that file only\n"
    "  --time-limit S    fail a file whose check takes longer than S seconds (default 30)\n"
    "  --help, -h        print this text and exit\n\n"
    "Exit status: 0 every file passed, 1 a file failed or could not be read, 2 a usage or test-file\n"
    "error.\n";

// Counts the cores this process is allowed to run on, which can be fewer than the machine has.
// When the call fails, as it does where the kernel's CPU mask is larger than cpu_set_t, the check
// falls back to one worker.
int CoresAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    // Holds the default to the range --jobs accepts: 300 cores give 256.
    return count < 1 ? 1 : count > JobsMax ? JobsMax : count;
}

// The settings of one check.
struct CheckSettings {
    ReportFormat format = ReportFormat::Text;
    // 0 means not given; ReadSettings replaces it with the core count before it returns 0.
    int jobs = 0;
    int time_limit_s = FileTimeLimitSeconds;
    bool follow_links = false;
    std::string roster;   // "" for none
    std::string names;    // the names file, "" for none
    std::string tests;
    std::vector<std::string> paths;
};

// Five digits, so it fits the six that WholeNumber takes; a limit of seven digits would need that
// bound raised too.
constexpr int TimeLimitMax = 86400;

// A whole number from 1 to most, or 0.
int WholeNumber(const std::string& text, int most) {
    // The digit test refuses signs, spaces and trailing letters, and with the empty test keeps
    // std::stoi from throwing. Six digits at most cannot overflow an int. Leading zeros pass:
    // "007" is 7.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int count = std::stoi(text);
    return count >= 1 && count <= most ? count : 0;
}

// Reads the settings; 0 when they are good, else the exit status.
int ReadSettings(int argc, char** argv, CheckSettings* settings) {
    JobArguments args;
    // Each entry gives the long name, the short name or nullptr, and whether a value follows.
    if (!ParseJobArguments("check", argc, argv, {{"--format", "-f", true},
                                            {"--jobs", "-j", true},
                                            {"--time-limit", nullptr, true},
                                            {"--follow-links", nullptr, false},
                                            {"--roster", nullptr, true},
                                            {"--names", nullptr, true}},
                           &args))
        return 2;
    // Help is answered before the operands are counted, so it works without a test file. Since 0
    // tells the caller to go on, -1 stands for a finished job, which RunCheckJob turns into exit
    // status 0.
    if (args.help) {
        std::printf("usage: %s\n%s", CheckJobUsage, CheckHelp);
        return -1;
    }
    for (const auto& [name, value] : args.options) {
        if (name == "--format" && !ReportFormatNamed(value, &settings->format))
            return JobUsageError("check", "unknown format '" + value + "' (text, csv, json, junit or gradescope)");
        if (name == "--follow-links") settings->follow_links = true;
        // The value is stored and tested in one expression. An empty one must be refused, because
        // an empty roster later means that none was asked for; --names follows the same rule.
        if (name == "--roster" && (settings->roster = value).empty()) return JobUsageError("check", "--roster needs a file name, not ''");
        if (name == "--names" && (settings->names = value).empty()) return JobUsageError("check", "--names needs a file name, not ''");
        // WholeNumber's 0 marks a refused value, so "0", "257" and "4x" all end here and never
        // pass for the unset 0.
        if (name == "--jobs" && (settings->jobs = WholeNumber(value, JobsMax)) == 0)
            return JobUsageError("check", "--jobs takes a whole number from 1 to " + std::to_string(JobsMax) + ", not '" + value + "'");
        if (name == "--time-limit" && (settings->time_limit_s = WholeNumber(value, TimeLimitMax)) == 0)
            return JobUsageError("check", "--time-limit takes a number of seconds from 1 to " + std::to_string(TimeLimitMax) +
                                              ", not '" + value + "'");
    }
    // The first operand is the test file and the rest are paths, so two is the least that makes a
    // check.
    if (args.operands.size() < 2) return JobUsageError("check", args.operands.empty() ? "no test file and no circuit file" : "no circuit file or folder");
    settings->tests = args.operands[0];
    settings->paths.assign(args.operands.begin() + 1, args.operands.end());
    // CheckFiles lowers this to the number of files, so 8 jobs for 3 files start 3 workers.
    if (settings->jobs == 0) settings->jobs = CoresAvailable();
    return 0;
}

// Checks the files found (a folder that could not be read is its own
// result) and returns the results in the order found, each link followed
// noted.
std::vector<FileResult> CheckFound(const TestFile& tests, const std::vector<FoundFile>& found, const CheckSettings& settings) {
    std::vector<std::string> paths;
    for (const FoundFile& file : found)
        if (file.error.empty()) paths.push_back(file.path);
    std::vector<FileResult> checked = CheckFiles(tests, paths, settings.jobs, settings.time_limit_s);
    std::vector<FileResult> results;
    // Index into checked, which has no entry for files that carry an error. With A readable, B not
    // and C readable, checked holds A and C: next is 0 for A, stays at 1 past B, and gives C its
    // own result.
    size_t next = 0;
    for (const FoundFile& file : found) {
        // Relies on CheckFiles returning one result per path in the order given, even for a check
        // that crashed or ran out of time.
        results.push_back(file.error.empty() ? std::move(checked[next++]) : UncheckedFile(tests, file.path, file.error));
        if (!file.note.empty()) results.back().notes.push_back(file.note);
    }
    return results;
}

}  // namespace

int RunCheckJob(int argc, char** argv) {
    CheckSettings settings;
    if (const int status = ReadSettings(argc, argv, &settings); status != 0) return status < 0 ? 0 : status;
    TestFile tests;
    std::string error;
    if (!ReadTestFile(settings.tests, false, &tests, &error)) {
        std::fprintf(stderr, "korvane check: %s\n", error.c_str());
        return 2;
    }
    Roster roster;
    if (!settings.roster.empty() && !ReadRoster(settings.roster, &roster, &error)) {
        std::fprintf(stderr, "korvane check: %s\n", error.c_str());
        return 2;
    }
    // Gathers what the report needs besides the tests: the names read here, the skipped paths from
    // the search, and the results.
    CheckOutcome outcome;
    if (!settings.names.empty() && !ReadNamesFile(settings.names, &outcome.names, &error)) {
        std::fprintf(stderr, "korvane check: %s\n", error.c_str());
        return 2;
    }
    std::vector<FoundFile> found;
    for (const std::string& path : settings.paths) {
        // The size is compared for each path, so one empty folder stops the job even when other
        // paths gave files. A found entry that carries an error counts as something found and goes
        // on to become a result.
        const size_t before = found.size();
        CollectCircuitFiles(path, settings.follow_links, &found, &outcome.skipped);
        // A folder with nothing to check is a mistake in the command, not a class that passed.
        if (found.size() == before) {
            std::fprintf(stderr, "korvane check: %s: no .KVN or .kvn file under it\n", QuoteOutsideText(path).c_str());
            return 2;
        }
    }
    outcome.files = CheckFound(tests, found, settings);
    // Must come before both the report and the status loop, which then see the regrouped results.
    if (!settings.roster.empty()) outcome.files = ByStudent(tests, roster, std::move(outcome.files), outcome.skipped);
    const std::string report = FormatReport(settings.format, tests, outcome);
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "korvane check: the report could not be written\n");
        return 2;
    }
    // One result that did not pass is enough for status 1, including those UncheckedFile made for
    // entries that could not be read.
    for (const FileResult& result : outcome.files)
        if (!result.passed) return 1;
    return 0;
}
