// The engine's passes over a full circuit of 100 devices: the Evaluate
// pass, the clock pulse, and the work of one truth table row.
//
// The circuit is the one bench/truth_table_bench.sh types in: every tenth
// device a D flip-flop on the clock fed by the device before it, the others
// two-input gates (AND, OR, NAND, NOR, XOR in turn), devices 1..8 on the
// 15 circuit inputs and the rest on devices i-1 and i-8. It has no SR
// flip-flop, so no pass sounds a tone and nothing but the tables is touched.
//
// Each pass is timed twice: /Reference on the plain passes of engine.cpp,
// /Compiled on the compiled form that the program runs.
#include <benchmark/benchmark.h>

#include <cstring>

#include "shell/circuit.h"
#include "simulation/engine.h"

namespace {

void BuildBenchCircuit() {
    NoteWiringChanged();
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

void BM_EvaluateCircuit(benchmark::State& state, EnginePath path) {
    ActiveEnginePath = path;
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        EvaluateCircuit();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK_CAPTURE(BM_EvaluateCircuit, Reference, EnginePath::Reference);
BENCHMARK_CAPTURE(BM_EvaluateCircuit, Compiled, EnginePath::Compiled);

void BM_ClockCycle(benchmark::State& state, EnginePath path) {
    ActiveEnginePath = path;
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        ClockCycle();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK_CAPTURE(BM_ClockCycle, Reference, EnginePath::Reference);
BENCHMARK_CAPTURE(BM_ClockCycle, Compiled, EnginePath::Compiled);

void BM_EvaluateInDeviceOrder(benchmark::State& state, EnginePath path) {
    ActiveEnginePath = path;
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        EvaluateInDeviceOrder();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK_CAPTURE(BM_EvaluateInDeviceOrder, Reference, EnginePath::Reference);
BENCHMARK_CAPTURE(BM_EvaluateInDeviceOrder, Compiled, EnginePath::Compiled);

// The engine's share of one truth table row: clock 1, a pass, clock 0 and
// the pass in device order.
void BM_TruthTableRowPasses(benchmark::State& state, EnginePath path) {
    ActiveEnginePath = path;
    BuildBenchCircuit();
    unsigned n = 0;
    for (auto _ : state) {
        SetInputs(n++);
        SetClockPins(1);
        EvaluateCircuit();
        SetClockPins(0);
        EvaluateInDeviceOrder();
        benchmark::DoNotOptimize(OutputValues);
    }
}
BENCHMARK_CAPTURE(BM_TruthTableRowPasses, Reference, EnginePath::Reference);
BENCHMARK_CAPTURE(BM_TruthTableRowPasses, Compiled, EnginePath::Compiled);

}  // namespace
