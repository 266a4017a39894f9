// SPDX-License-Identifier: MIT
// `korvane tests`: a test file made from an answer key, the reference
// circuit: its whole truth table, or a test file of steps with the
// reference's outputs filled in.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "check/check_jobs.h"
#include "check/circuit_load.h"
#include "check/job_arguments.h"
#include "check/test_run.h"
#include "check/truth_capture.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"

const char TestsJobUsage[] = "korvane tests [-o FILE] REFERENCE [STEPS]";

namespace {

const char TestsHelp[] =
    "Makes a test file (.kvt) from the answer key REFERENCE, a circuit file. Without STEPS: its whole\n"
    "truth table as settled rows ('truth settled'), for a circuit without flip-flops and without a\n"
    "loop in its wiring. With STEPS, a test file of steps: the same file with the reference's outputs\n"
    "filled in at each bare 'expect' and, as settled rows, each bare 'truth' (when it has neither, an\n"
    "expect after every evaluate and clock); where the reference is not numbered in signal order, or\n"
    "one more pass would change an output expected, a 'settle' follows each inputs, evaluate and\n"
    "clock, so that the answers do not depend on the numbering. Standard error says what was done.\n\n"
    "  -o FILE, --output FILE   write the test file to FILE (default: standard output)\n"
    "  --help, -h               print this text and exit\n\n"
    "Exit status: 0 written, 1 the reference could not be read or the file not written, 2 a usage\n"
    "or test-file error.\n";

// Writes why the tests cannot be made; returns status 2.
int Refuse(const std::string& what) {
    std::fprintf(stderr, "korvane tests: %s\n", what.c_str());
    return 2;
}

// True when the circuit has no flip-flop and no loop in its wiring: its
// truth table then depends on the row alone.
bool IsCombinational() {
    const int devices = DevicesInUse();
    std::vector<int> state(static_cast<size_t>(devices) + 1, 0);   // 0 new, 1 on the path, 2 done; index 0 unused
    auto visit = [&](auto& self, int i) -> bool {
        if (Devices[i].Kind >= KindDFlipFlop && Devices[i].Kind <= KindJKFlipFlop) return false;
        state[static_cast<size_t>(i)] = 1;
        for (int j = 1; j <= InputPinsOf(i); ++j) {
            const int d = Sources[i][j].SourceDevice;
            if (d < 1 || d > devices) continue;
            if (state[static_cast<size_t>(d)] == 1 || (state[static_cast<size_t>(d)] == 0 && !self(self, d))) return false;
        }
        state[static_cast<size_t>(i)] = 2;
        return true;
    };
    for (int i = 1; i <= devices; ++i)
        if (state[static_cast<size_t>(i)] == 0 && !visit(visit, i)) return false;
    return true;
}

// Why the reference's wiring is not in signal order, where a device is
// driven by one numbered not below it (so that the Truth command's rows,
// and a given number of passes, depend on the numbering); "" when every
// device is driven by lower-numbered ones only.
std::string SignalOrderFault() {
    for (int i = 1; i <= DevicesInUse(); ++i)
        for (int j = 1; j <= InputPinsOf(i); ++j) {
            const int d = Sources[i][j].SourceDevice;
            if (d >= i && d <= DevicesInUse())
                return "device " + std::to_string(i) + " is driven by device " + std::to_string(d) + ", which is not numbered below it";
        }
    return "";
}

// Whether the output named output is the existing file input (standard
// output is no file).
bool SameFile(const std::string& output, const std::string& input) {
    struct stat one, other;
    return output != "-" && stat(output.c_str(), &one) == 0 && stat(input.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// Tells on standard error what the tests job did and why.
void Say(const std::string& reference, const std::string& what) {
    std::fprintf(stderr, "korvane tests: %s: %s\n", QuoteOutsideText(reference).c_str(), what.c_str());
}

// A row in the test file's own form, "-" for an empty group.
std::string RowLine(const TruthTableRow& row) {
    return (row.inputs.empty() ? "-" : row.inputs) + " " + (row.outputs.empty() ? "-" : row.outputs) + "\n";
}

// The test file of the whole truth table of the circuit in the tables, as
// settled rows: the Truth command's own rows depend on the numbering of
// the circuit (of the reference, and of each circuit checked), settled
// rows only on what it computes. Says so on standard error, with the
// reference's own fault of order where it has one. "" when the circuit is
// not combinational.
std::string WholeTruthTable(const std::string& reference) {
    if (!IsCombinational()) return "";
    const std::string order = SignalOrderFault();
    Say(reference, (order.empty() ? "" : order + ": ") +
                       "the test holds settled rows (truth settled), which do not depend on the numbering of the devices");
    std::string out = "# Made by korvane tests from " + QuoteOutsideText(reference) + ": its whole truth table\n"
                      "# (inputs, then outputs, highest number first), each row settled.\ntruth settled\n";
    for (const TruthTableRow& row : SettledTruthRows()) out += RowLine(row);
    return out;
}

// The reference's outputs as an expect line, lowest number first.
std::string ExpectLine(const std::string& indent, const std::vector<int>& outputs) {
    std::string line = indent + "expect";
    for (const int value : outputs) line.append(" ").append(std::to_string(value));
    return line;
}

// The blanks a line begins with, and its comment with two blanks before it.
std::string IndentOf(const std::string& line) { return line.substr(0, line.find_first_not_of(" \t")); }

std::string CommentOf(const std::string& line) {
    const size_t hash = line.find('#');
    return hash == std::string::npos ? "" : "  " + line.substr(hash);
}

// Where the filled-in text goes: by line, what replaces it (when set) and
// what follows it.
struct Filling {
    std::map<int, std::string> replaced, added;
};

// Marks a step the tests job adds itself after the step of its line: an
// expect or a settle.
constexpr int AddedStep = 0;

// The STEPS file given an expect after every evaluate and clock, when it
// has no bare expect or truth of its own.
void AddExpects(TestFile* steps) {
    for (const TestCase& test : steps->cases)
        for (const TestStep& step : test.steps)
            if (step.placeholder) return;
    for (TestCase& test : steps->cases)
        for (size_t s = 0; s < test.steps.size(); ++s) {
            const TestStep& step = test.steps[s];
            if (step.kind != StepKind::Evaluate && step.kind != StepKind::Clock) continue;
            TestStep expect;
            expect.kind = StepKind::Expect;
            expect.line = step.line;
            expect.column = AddedStep;   // after the line
            expect.placeholder = true;
            test.steps.insert(test.steps.begin() + static_cast<long>(++s), expect);
        }
}

// Notes the filled-in text of one step of the tests job's own: a
// placeholder filled in, or a settle added after the step of its line.
void FillStep(const TestFile& steps, const TestStep& step, const StepSeen& seen, Filling* filling) {
    const std::string& line = steps.lines[static_cast<size_t>(step.line - 1)];
    if (step.kind == StepKind::Settle)
        filling->added[step.line] += IndentOf(line) + "settle\n";
    else if (step.kind == StepKind::Expect && step.column == AddedStep)
        filling->added[step.line] += ExpectLine(IndentOf(line), seen.outputs) + "\n";
    else if (step.kind == StepKind::Expect)
        filling->replaced[step.line] = ExpectLine(IndentOf(line), seen.outputs) + CommentOf(line) + "\n";
    else {
        if (step.settled) filling->replaced[step.line] = IndentOf(line) + "truth settled" + CommentOf(line) + "\n";
        for (const TruthTableRow& row : seen.rows) filling->added[step.line] += IndentOf(line) + RowLine(row);
    }
}

// A settle after each given inputs, evaluate and clock step that has
// none right after it.
void AddSettles(TestFile* steps) {
    for (TestCase& test : steps->cases)
        for (size_t s = 0; s < test.steps.size(); ++s) {
            const TestStep& step = test.steps[s];
            const bool moves = step.kind == StepKind::Inputs || step.kind == StepKind::Evaluate || step.kind == StepKind::Clock;
            if (!moves || (s + 1 < test.steps.size() && test.steps[s + 1].kind == StepKind::Settle)) continue;
            TestStep settle;
            settle.kind = StepKind::Settle;
            settle.line = step.line;
            settle.column = AddedStep;
            settle.count = SettlePassesDefault;
            settle.placeholder = true;
            test.steps.insert(test.steps.begin() + static_cast<long>(++s), settle);
        }
}

// The line of the first bare expect whose outputs one more pass would
// change in the run seen; 0 when none.
int UnsettledExpectLine(const TestFile& steps, const std::vector<std::vector<StepSeen>>& seen) {
    for (size_t c = 0; c < steps.cases.size(); ++c)
        for (size_t s = 0; s < steps.cases[c].steps.size(); ++s)
            if (steps.cases[c].steps[s].placeholder && seen[c][s].unsettled) return steps.cases[c].steps[s].line;
    return 0;
}

// Runs the steps on the reference as loaded (fresh) into *seen; 0, or
// the exit status after a message for a step the reference cannot run.
int RunOnReference(const std::string& steps_path, const TestFile& steps, const CircuitSnapshot& fresh,
                   std::vector<std::vector<StepSeen>>* seen) {
    FileResult run;   // the reference's own result: only a step it cannot run matters
    RunTestFile(steps, fresh, &run, seen);
    for (const CaseResult& outcome : run.cases)
        if (!outcome.reason.empty())
            return Refuse(QuoteOutsideText(steps_path) + ":" + std::to_string(outcome.line) + ": the reference cannot run this step: " +
                          outcome.reason);
    return 0;
}

// The first expectation STEPS writes itself, or null.
const TestStep* WrittenExpectation(const TestFile& steps) {
    for (const TestCase& test : steps.cases)
        for (const TestStep& step : test.steps)
            if ((step.kind == StepKind::Expect || step.kind == StepKind::Truth) && !step.placeholder) return &step;
    return nullptr;
}

// The STEPS file with the reference's values filled in, into *out; 0, or
// the exit status after a message.
int FilledSteps(const std::string& reference, const std::string& steps_path, std::string* out) {
    TestFile steps;
    std::string error;
    if (!ReadTestFile(steps_path, true, &steps, &error)) return Refuse(error);
    if (const TestStep* written = WrittenExpectation(steps))
        return Refuse(QuoteOutsideText(steps_path) + ":" + std::to_string(written->line) + ":" + std::to_string(written->column) +
                      ": expected no expectations in STEPS: write a bare expect or truth where the reference's values go");
    AddExpects(&steps);
    // A bare truth gets settled rows: the Truth command's own rows depend on
    // the numbering of each circuit checked.
    for (TestCase& test : steps.cases)
        for (TestStep& step : test.steps)
            if (step.kind == StepKind::Truth && step.placeholder) step.settled = true;
    static CircuitSnapshot fresh;   // large: kept out of the stack
    TakeCircuitSnapshot(&fresh);
    std::vector<std::vector<StepSeen>> seen;
    if (const int status = RunOnReference(steps_path, steps, fresh, &seen); status != 0) return status;
    const std::string order = SignalOrderFault();
    const int unsettled = UnsettledExpectLine(steps, seen);
    if (!order.empty() || unsettled) {
        Say(reference, (!order.empty() ? order : QuoteOutsideText(steps_path) + ":" + std::to_string(unsettled) +
                                                     ": one more evaluate pass would change the outputs expected there") +
                           ": the answers would depend on the numbering, so a settle follows each inputs, evaluate and clock");
        AddSettles(&steps);
        if (const int status = RunOnReference(steps_path, steps, fresh, &seen); status != 0) return status;
    }
    Filling filling;
    for (size_t c = 0; c < steps.cases.size(); ++c)
        for (size_t s = 0; s < steps.cases[c].steps.size(); ++s)
            if (steps.cases[c].steps[s].placeholder) FillStep(steps, steps.cases[c].steps[s], seen[c][s], &filling);
    for (size_t n = 1; n <= steps.lines.size(); ++n) {
        const int line = static_cast<int>(n);
        *out += filling.replaced.count(line) ? filling.replaced[line] : steps.lines[n - 1] + "\n";
        *out += filling.added[line];
    }
    return 0;
}

}  // namespace

int RunTestsJob(int argc, char** argv) {
    JobArguments args;
    if (!ParseJobArguments("tests", argc, argv, {{"--output", "-o", true}}, &args)) return 2;
    if (args.help) {
        std::printf("usage: %s\n%s", TestsJobUsage, TestsHelp);
        return 0;
    }
    std::string output = "-";
    for (const auto& option : args.options) output = option.second;
    if (output.empty()) return JobUsageError("tests", "-o needs a file name, not ''");
    if (args.operands.empty() || args.operands.size() > 2)
        return JobUsageError("tests", args.operands.empty() ? "no reference circuit file" : "a reference and at most one STEPS file");
    const std::string& reference = args.operands[0];
    for (const std::string& input : args.operands)
        if (SameFile(output, input))
            return JobUsageError("tests", "-o " + output + " is " + input + ", which the test file would overwrite");
    if (const std::string error = LoadCircuitForJob(reference); !error.empty()) {
        std::fprintf(stderr, "korvane tests: %s: %s\n", QuoteOutsideText(reference).c_str(), error.c_str());
        return 1;
    }
    if (CircuitOutputsInUse() == 0) return Refuse(QuoteOutsideText(reference) + ": the circuit has no outputs to test");
    std::string out;
    if (args.operands.size() == 2) {
        if (const int status = FilledSteps(reference, args.operands[1], &out); status != 0) return status;
    } else if (CircuitInputsInUse() >= 16) {
        return Refuse(QuoteOutsideText(reference) + ": " + std::to_string(CircuitInputsInUse()) +
                      " inputs: its truth table has no rows; give STEPS, a test file of steps to fill in");
    } else if ((out = WholeTruthTable(reference)).empty()) {
        return Refuse(QuoteOutsideText(reference) + ": the circuit has flip-flops or a loop in its wiring; give STEPS, a test "
                      "file of steps to fill in");
    }
    std::string reason;
    if (!WriteOutputFile(output, out, &reason)) {
        std::fprintf(stderr, "korvane tests: %s: %s\n", QuoteOutsideText(output).c_str(), reason.c_str());
        return 1;
    }
    return 0;
}
