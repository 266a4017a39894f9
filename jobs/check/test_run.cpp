// SPDX-License-Identifier: MIT
// The runner: the steps of a test file on the circuit tables.
#include "check/test_run.h"

#include <algorithm>
#include <cstring>

#include "simulation/engine.h"

namespace {

// "3 inputs", "1 output".
std::string Counted(int count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// One case as it runs: its result, and the clock pulses and evaluate
// passes given since it began.
struct CaseRun {
    CaseResult* result;
    int clocks = 0, passes = 0;
};

// The circuit inputs in use as "1=1 2=0", lowest number first: their
// values, or (for row >= 0) those of that row of the truth table.
std::string InputsText(int row = -1) {
    std::string text;
    for (int k = 1; k <= CircuitInputsInUse(); ++k) {
        const bool one = row >= 0 ? ((row >> (k - 1)) & 1) != 0 : CircuitInputValues[k] != 0;
        text += (k > 1 ? " " : "") + std::to_string(k) + "=" + (one ? "1" : "0");
    }
    return text;
}

// The state that led to a failure.
struct FailureState {
    std::string inputs;
    int clocks, passes;
};

// The state of the case now.
FailureState StateNow(const CaseRun& run) { return {InputsText(), run.clocks, run.passes}; }

// Notes the first failure of a case with the state that led to it (none
// for a step that could not run at all); later ones are not kept.
void Fail(CaseRun& run, int step, int line, const std::string& expected, const std::string& observed, const std::string& reason,
          const FailureState* state) {
    CaseResult* result = run.result;
    if (!result->passed) return;
    result->passed = false;
    result->step = step;
    result->line = line;
    result->expected = expected;
    result->observed = observed;
    result->reason = reason;
    result->has_state = state != nullptr;
    if (state) {
        result->inputs = state->inputs;
        result->clocks = state->clocks;
        result->passes = state->passes;
    }
}

// A failure of the step now, with the state it ran in.
void FailNow(CaseRun& run, int step, int line, const std::string& expected, const std::string& observed,
             const std::string& reason = "") {
    const FailureState state = StateNow(run);
    Fail(run, step, line, expected, observed, reason, &state);
}

// "1=0 2=1": the values of the outputs numbered, in that order, with no
// entry for a value that is AnyValue in want.
std::string Named(const std::vector<int>& numbers, const std::vector<int>& values, const std::vector<int>& want) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (want[i] == AnyValue) continue;
        text += (text.empty() ? "" : " ") + std::to_string(numbers[i]) + "=" + static_cast<char>('0' + values[i]);
    }
    return text;
}

// What circuit output k shows: 1 or 0.
int CircuitOutputValue(int k) { return OutputValueAt(CircuitOutputs[k].Device, CircuitOutputs[k].Pin) != 0 ? 1 : 0; }

// Sets the circuit inputs as the Inputs command does; a number beyond the
// circuit's inputs fails the case.
void RunInputs(const TestStep& step, int number, CaseRun& run) {
    for (const PinValue& value : step.values) {
        if (value.number > CircuitInputsInUse()) {
            Fail(run, number, step.line, "", "",
                 "sets input " + std::to_string(value.number) + "; the circuit has " + Counted(CircuitInputsInUse(), "input"), nullptr);
            continue;
        }
        CircuitInputValues[value.number] = static_cast<uint8_t>(value.value);
    }
}

// Whether one more evaluate pass would change circuit output k for one of
// the outputs numbered; the circuit is left as it was.
int OutputOneMorePassChanges(const std::vector<int>& numbers) {
    static CircuitSnapshot before;   // large: kept out of the stack
    TakeCircuitSnapshot(&before);
    std::vector<int> now;
    for (const int k : numbers) now.push_back(CircuitOutputValue(k));
    EvaluateCircuit();
    int changed = 0;
    for (size_t i = 0; i < numbers.size() && !changed; ++i)
        if (CircuitOutputValue(numbers[i]) != now[i]) changed = numbers[i];
    RestoreCircuitSnapshot(before);
    return changed;
}

// Compares the circuit outputs named with the values expected; notes an
// expect one more pass would change. *unsettled (when given) gets whether
// one more pass would change any circuit output.
void RunExpect(const TestStep& step, int number, CaseRun& run, bool* unsettled) {
    std::vector<int> numbers, want, got, checked;
    for (const PinValue& value : step.values) {
        if (value.number > CircuitOutputsInUse()) {
            Fail(run, number, step.line, "", "",
                 "expects output " + std::to_string(value.number) + "; the circuit has " + Counted(CircuitOutputsInUse(), "output"),
                 nullptr);
            return;
        }
        numbers.push_back(value.number);
        want.push_back(value.value);
        got.push_back(CircuitOutputValue(value.number));
        if (value.value != AnyValue) checked.push_back(value.number);
    }
    bool same = true;
    for (size_t i = 0; i < want.size(); ++i) same = same && (want[i] == AnyValue || want[i] == got[i]);
    if (!same) FailNow(run, number, step.line, Named(numbers, want, want), Named(numbers, got, want));
    if (const int changed = OutputOneMorePassChanges(checked); changed && run.result->note.empty())
        run.result->note = "step " + std::to_string(number) + ", line " + std::to_string(step.line) + ": one more evaluate pass would change output " +
                           std::to_string(changed) + ": the circuit had not settled (settle before expect)";
    if (unsettled) {
        std::vector<int> all;
        for (int k = 1; k <= CircuitOutputsInUse(); ++k) all.push_back(k);
        *unsettled = OutputOneMorePassChanges(all) != 0;
    }
}

// Digits highest number first ("10") as "1=0 2=1", lowest first; an x
// digit of want leaves its number out.
std::string NamedDigits(const std::string& digits, const std::string& want) {
    std::string text;
    for (size_t n = 1; n <= digits.size(); ++n) {
        const char wanted = want[want.size() - n];
        if (wanted == 'x' || wanted == 'X') continue;
        text += (text.empty() ? "" : " ") + std::to_string(n) + "=" + digits[digits.size() - n];
    }
    return text;
}

// The row of the test against the row of the table, x matching anything.
bool RowMatches(const TruthRow& want, const TruthTableRow& got) {
    if (want.inputs != got.inputs || want.outputs.size() != got.outputs.size()) return false;
    for (size_t i = 0; i < got.outputs.size(); ++i)
        if (want.outputs[i] != 'x' && want.outputs[i] != 'X' && want.outputs[i] != got.outputs[i]) return false;
    return true;
}

// Whether the table the test writes can be the circuit's at all; "" when
// it can, else why not.
std::string TableShapeReason(const TruthRow& first) {
    const int inputs = CircuitInputsInUse(), outputs = CircuitOutputsInUse();
    if (static_cast<int>(first.inputs.size()) != inputs)
        return "expects " + Counted(static_cast<int>(first.inputs.size()), "input") + "; the circuit has " +
               Counted(inputs, "input") + (inputs >= 16 ? " (its truth table has no rows)" : "");
    if (static_cast<int>(first.outputs.size()) != outputs)
        return "expects " + Counted(static_cast<int>(first.outputs.size()), "output") + "; the circuit has " + Counted(outputs, "output");
    return "";
}

// Row r's input digits, highest number first, as the Truth command writes them.
std::string RowDigits(int r) {
    std::string digits;
    for (int k = CircuitInputsInUse(); k >= 1; --k) digits += ((r >> (k - 1)) & 1) ? '1' : '0';
    return digits.empty() ? "-" : digits;
}

// Sets the circuit inputs to row r, as the Truth command does.
void SetRowInputs(int r) {
    for (int k = 1; k <= CircuitInputsInUse(); ++k) CircuitInputValues[k] = static_cast<uint8_t>((r >> (k - 1)) & 1);
}

// Runs the truth table on the tables (the Truth command's rows, or settled
// rows) and compares its rows with the test's; returns the table's rows.
// A failing row's state is the row's inputs, with the pulses and passes up
// to and including that row.
std::vector<TruthTableRow> RunTruth(const TestStep& step, int number, CaseRun& run) {
    int unsettled = -1;
    std::vector<int> passes;   // each row's evaluate passes after its pulse
    std::vector<TruthTableRow> got = step.settled ? SettledTruthRows(&unsettled, &passes) : TruthTableRows(TruthTableText());
    passes.resize(got.size() + (unsettled >= 0 ? 1 : 0), 1);
    // The state after row r: its inputs, the pulses and passes up to it.
    auto after_row = [&, clocks = run.clocks, passes_before = run.passes](size_t r) {
        FailureState state{InputsText(static_cast<int>(r)), clocks + static_cast<int>(r) + 1, passes_before};
        for (size_t q = 0; q <= r; ++q) state.passes += passes[q];
        return state;
    };
    if (!passes.empty()) {
        const FailureState last = after_row(passes.size() - 1);
        run.clocks = last.clocks;
        run.passes = last.passes;
    }
    if (unsettled >= 0)
        FailNow(run, number, step.line, "", "",
                "row " + RowDigits(unsettled) + " does not settle within " + std::to_string(SettlePassesDefault) + " passes");
    if (step.rows.empty()) return got;
    if (const std::string reason = TableShapeReason(step.rows[0]); !reason.empty()) {
        Fail(run, number, step.line, "", "", reason, nullptr);
        return got;
    }
    for (size_t r = 0; r < step.rows.size() && r < got.size(); ++r)
        if (!RowMatches(step.rows[r], got[r])) {
            const FailureState state = after_row(r);
            Fail(run, number, step.rows[r].line, NamedDigits(step.rows[r].outputs, step.rows[r].outputs),
                 NamedDigits(got[r].outputs, step.rows[r].outputs), "", &state);
            break;
        }
    return got;
}

// Runs one step; fills *seen when it is given.
void RunStep(const TestStep& step, int number, CaseRun& run, StepSeen* seen) {
    switch (step.kind) {
    case StepKind::Inputs: RunInputs(step, number, run); break;
    case StepKind::Evaluate:
        for (int n = 0; n < step.count; ++n) EvaluateCircuit();
        run.passes += step.count;
        break;
    case StepKind::Settle: {
        int passes = 0;
        const bool settled = SettleCircuit(step.count, &passes);
        run.passes += passes;
        if (!settled) FailNow(run, number, step.line, "", "", "does not settle within " + std::to_string(step.count) + " passes");
        break;
    }
    case StepKind::Clock:
        for (int n = 0; n < step.count; ++n) ClockCycle();
        run.clocks += step.count;
        break;
    case StepKind::Expect:
        RunExpect(step, number, run, seen ? &seen->unsettled : nullptr);
        if (seen)
            for (int k = 1; k <= CircuitOutputsInUse(); ++k) seen->outputs.push_back(CircuitOutputValue(k));
        break;
    case StepKind::Truth: {
        std::vector<TruthTableRow> rows = RunTruth(step, number, run);
        if (seen) seen->rows = std::move(rows);
        break;
    }
    }
}

}  // namespace

bool SettleCircuit(int most, int* passes) {
    static uint8_t before[MaxDevices + 1][MaxPins + 1];   // as OutputValues, index 0 unused
    for (*passes = 0; *passes < most;) {
        std::memcpy(before, OutputValues, sizeof before);
        EvaluateCircuit();
        ++*passes;
        if (std::memcmp(before, OutputValues, sizeof before) == 0) return true;
    }
    return false;
}

std::vector<TruthTableRow> SettledTruthRows(int* unsettled, std::vector<int>* passes) {
    if (unsettled) *unsettled = -1;
    std::vector<TruthTableRow> rows;
    const int inputs = CircuitInputsInUse(), outputs = CircuitOutputsInUse();
    if (inputs >= 16) return rows;
    for (int r = 0; r < (1 << inputs); ++r) {
        SetRowInputs(r);
        SetClockPins(1);
        EvaluateCircuit();
        SetClockPins(0);
        int ran = 0;
        const bool settled = SettleCircuit(SettlePassesDefault, &ran);
        if (passes) passes->push_back(ran);
        if (!settled) {
            if (unsettled) *unsettled = r;
            return rows;
        }
        TruthTableRow row;
        for (int k = inputs; k >= 1; --k) row.inputs += CircuitInputValues[k] != 0 ? '1' : '0';
        for (int k = outputs; k >= 1; --k) row.outputs += CircuitOutputValue(k) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

void RunTestFile(const TestFile& tests, const CircuitSnapshot& fresh, FileResult* result,
                 std::vector<std::vector<StepSeen>>* seen) {
    result->cases.clear();
    result->points = result->possible = 0;
    if (seen) seen->assign(tests.cases.size(), {});
    for (size_t c = 0; c < tests.cases.size(); ++c) {
        const TestCase& test = tests.cases[c];
        if (c == 0 || !test.continues) RestoreCircuitSnapshot(fresh);
        CaseResult outcome;
        outcome.name = test.name;
        outcome.hidden = test.hidden;
        outcome.possible = test.points;
        CaseRun run{&outcome};
        if (seen) (*seen)[c].assign(test.steps.size(), {});
        for (size_t s = 0; s < test.steps.size(); ++s)
            RunStep(test.steps[s], static_cast<int>(s) + 1, run, seen ? &(*seen)[c][s] : nullptr);
        outcome.points = outcome.passed ? test.points : 0;
        result->points += outcome.points;
        result->possible += test.points;
        result->cases.push_back(outcome);
    }
    result->passed = true;
    for (const CaseResult& outcome : result->cases) result->passed = result->passed && outcome.passed;
}

FileResult UncheckedFile(const TestFile& tests, const std::string& path, const std::string& why) {
    FileResult result;
    result.file = path;
    result.error = why;
    for (const TestCase& test : tests.cases) {
        result.possible += test.points;
        CaseResult outcome;
        outcome.name = test.name;
        outcome.hidden = test.hidden;
        outcome.possible = test.points;
        outcome.passed = false;
        outcome.reason = why;
        result.cases.push_back(outcome);
    }
    return result;
}

void CheckOneFile(const TestFile& tests, const std::string& path, FileResult* result) {
    const std::string error = LoadCircuitForJob(path);
    if (!error.empty()) {
        *result = UncheckedFile(tests, path, error);
        return;
    }
    *result = FileResult{};
    result->file = path;
    static CircuitSnapshot fresh;   // large: kept out of the stack
    TakeCircuitSnapshot(&fresh);
    RunTestFile(tests, fresh, result);
}
