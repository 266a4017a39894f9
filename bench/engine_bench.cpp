// SPDX-License-Identifier: MIT
// The engine over a full circuit of 100 devices: the Evaluate pass, the
// clock pulse, and the whole truth table.
//
// The circuit is the one bench/truth_table_bench.sh types in: every tenth
// device a D flip-flop on the clock fed by the device before it, the others
// two-input gates (AND, OR, NAND, NOR, XOR in turn), devices 1..8 on the
// 15 circuit inputs and the rest on devices i-1 and i-8. It has no SR
// flip-flop, so no pass sounds a tone and nothing but the tables is touched.
//
// The single commands run the reference passes; the truth table is timed
// in its reference form and in the fastest form that fits.
#include <benchmark/benchmark.h>

#include <cstring>

#include "circuit/circuit.h"
#include "simulation/engine.h"
#include "simulation/table_forms/truth_table_forms.h"

namespace {

void BuildBenchCircuit() {
    std::memset(Devices, 0, sizeof Devices);
    std::memset(Sources, 0, sizeof Sources);
    std::memset(InputValues, 0, sizeof InputValues);
    std::memset(OutputValues, 0, sizeof OutputValues);
    std::memset(CircuitInputValues, 0, sizeof CircuitInputValues);
    CircuitInputCount = 15;
    DeviceCount = MaxDevices;
    for (int i = 1; i <= MaxDevices; ++i) {
        if (i % 10 == 0) {
            Devices[i] = {2, 2, KindDFlipFlop};
            Sources[i][1] = {static_cast<uint8_t>(i - 1), 1};
            Sources[i][2] = {0, 0};
        } else if (i <= 8) {
            Devices[i] = {2, 1, static_cast<uint8_t>(i % 5 + 1)};
            Sources[i][1] = {0, static_cast<uint8_t>((2 * i - 2) % 15 + 1)};
            Sources[i][2] = {0, static_cast<uint8_t>((2 * i - 1) % 15 + 1)};
        } else {
            Devices[i] = {2, 1, static_cast<uint8_t>(i % 5 + 1)};
            Sources[i][1] = {static_cast<uint8_t>(i - 1), 1};
            Sources[i][2] = {static_cast<uint8_t>(i - 8), 1};
        }
    }
}

// Sets the circuit inputs from the bits of n, as a truth table row does.
void SetInputs(unsigned n) {
    for (int k = 1; k <= 15; ++k) CircuitInputValues[k] = (n >> (k - 1)) & 1;
}

void BM_EvaluateCircuit(benchmark::State& state) {
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        EvaluateCircuit();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK(BM_EvaluateCircuit);

void BM_ClockCycle(benchmark::State& state) {
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        ClockCycle();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK(BM_ClockCycle);

// Text that goes nowhere, counted so that it cannot be left out.
void CountText(const char*, int length, void* context) { *static_cast<long*>(context) += length; }
void CountLineEnd(void* context) { *static_cast<long*>(context) += 1; }

// The whole table of 32768 rows, to no console: by the reference passes
// row by row, and in the fastest form that fits the circuit.
void BM_TruthTable(benchmark::State& state, TableForm form) {
    BuildBenchCircuit();
    long written = 0;
    const TruthTableOutput out = {CountText, CountLineEnd, &written};
    for (auto _ : state) {
        WriteTruthTableBy(form, out);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK_CAPTURE(BM_TruthTable, Reference, TableForm::Reference)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TruthTable, Fastest, TableForm::Fastest)->Unit(benchmark::kMillisecond);

}  // namespace
