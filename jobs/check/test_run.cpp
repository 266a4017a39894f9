// SPDX-License-Identifier: MIT
// The runner: the steps of a test file on the circuit tables.
#include "check/test_run.h"

#include "simulation/engine.h"

namespace {

// "3 inputs", "1 output".
std::string Counted(int count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Notes the first failure of a case; later ones are not kept.
void Fail(CaseResult* result, int step, int line, const std::string& expected, const std::string& observed,
          const std::string& reason = "") {
    if (!result->passed) return;
    result->passed = false;
    result->step = step;
    result->line = line;
    result->expected = expected;
    result->observed = observed;
    result->reason = reason;
}

char Digit(int value) { return value == AnyValue ? 'x' : static_cast<char>('0' + value); }

// The values of a step as written: "1 0 x" or "2=1 3=0".
std::string Written(const TestStep& step, const std::vector<int>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ' ';
        if (step.by_number) text += std::to_string(step.values[i].number) + "=";
        text += Digit(values[i]);
    }
    return text;
}

// The values a step writes, in its order.
std::vector<int> ValuesOf(const TestStep& step) {
    std::vector<int> values;
    for (const PinValue& value : step.values) values.push_back(value.value);
    return values;
}

// What circuit output k shows: 1 or 0.
int CircuitOutputValue(int k) { return OutputValueAt(CircuitOutputs[k].Device, CircuitOutputs[k].Pin) != 0 ? 1 : 0; }

// Sets the circuit inputs as the Inputs command does; a number beyond the
// circuit's inputs fails the case.
void RunInputs(const TestStep& step, int number, CaseResult* result) {
    for (const PinValue& value : step.values) {
        if (value.number > CircuitInputsInUse()) {
            Fail(result, number, step.line, "", "",
                 "sets input " + std::to_string(value.number) + "; the circuit has " + Counted(CircuitInputsInUse(), "input"));
            continue;
        }
        CircuitInputValues[value.number] = static_cast<uint8_t>(value.value);
    }
}

// Compares the circuit outputs named with the values expected.
void RunExpect(const TestStep& step, int number, CaseResult* result) {
    std::vector<int> got;
    bool same = true;
    for (const PinValue& value : step.values) {
        if (value.number > CircuitOutputsInUse()) {
            Fail(result, number, step.line, "", "",
                 "expects output " + std::to_string(value.number) + "; the circuit has " + Counted(CircuitOutputsInUse(), "output"));
            return;
        }
        got.push_back(CircuitOutputValue(value.number));
        if (value.value != AnyValue && value.value != got.back()) same = false;
    }
    if (!same) Fail(result, number, step.line, Written(step, ValuesOf(step)), Written(step, got));
}

// A row as the test file writes it.
std::string RowText(const std::string& inputs, const std::string& outputs) {
    return (inputs.empty() ? "-" : inputs) + " " + (outputs.empty() ? "-" : outputs);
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

// Runs the truth table on the tables, as the Truth command does, and
// compares its rows with the test's; returns the table's rows.
std::vector<TruthTableRow> RunTruth(const TestStep& step, int number, CaseResult* result) {
    const std::vector<TruthTableRow> got = TruthTableRows(TruthTableText());
    if (step.rows.empty()) return got;
    if (const std::string reason = TableShapeReason(step.rows[0]); !reason.empty()) {
        Fail(result, number, step.line, "", "", reason);
        return got;
    }
    for (size_t r = 0; r < step.rows.size() && r < got.size(); ++r)
        if (!RowMatches(step.rows[r], got[r])) {
            Fail(result, number, step.rows[r].line, RowText(step.rows[r].inputs, step.rows[r].outputs),
                 RowText(got[r].inputs, got[r].outputs));
            break;
        }
    return got;
}

// Runs one step; fills *seen when it is given.
void RunStep(const TestStep& step, int number, CaseResult* result, StepSeen* seen) {
    switch (step.kind) {
    case StepKind::Inputs: RunInputs(step, number, result); break;
    case StepKind::Evaluate:
        for (int n = 0; n < step.count; ++n) EvaluateCircuit();
        break;
    case StepKind::Clock:
        for (int n = 0; n < step.count; ++n) ClockCycle();
        break;
    case StepKind::Expect:
        RunExpect(step, number, result);
        if (seen)
            for (int k = 1; k <= CircuitOutputsInUse(); ++k) seen->outputs.push_back(CircuitOutputValue(k));
        break;
    case StepKind::Truth: {
        std::vector<TruthTableRow> rows = RunTruth(step, number, result);
        if (seen) seen->rows = std::move(rows);
        break;
    }
    }
}

}  // namespace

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
        if (seen) (*seen)[c].assign(test.steps.size(), {});
        for (size_t s = 0; s < test.steps.size(); ++s)
            RunStep(test.steps[s], static_cast<int>(s) + 1, &outcome, seen ? &(*seen)[c][s] : nullptr);
        outcome.points = outcome.passed ? test.points : 0;
        result->points += outcome.points;
        result->possible += test.points;
        result->cases.push_back(outcome);
    }
    result->passed = true;
    for (const CaseResult& outcome : result->cases) result->passed = result->passed && outcome.passed;
}

void CheckOneFile(const TestFile& tests, const std::string& path, FileResult* result) {
    *result = FileResult{};
    result->file = path;
    result->error = LoadCircuitForJob(path);
    if (result->error.empty()) {
        static CircuitSnapshot fresh;   // large: kept out of the stack
        TakeCircuitSnapshot(&fresh);
        RunTestFile(tests, fresh, result);
        return;
    }
    result->passed = false;
    for (const TestCase& test : tests.cases) {
        result->possible += test.points;
        CaseResult outcome;
        outcome.name = test.name;
        outcome.passed = false;
        outcome.reason = result->error;
        result->cases.push_back(outcome);
    }
}
