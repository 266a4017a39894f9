// SPDX-License-Identifier: MIT
// Fuzz target: the test file reader on any bytes, and the runner on what it
// accepts. A refused file says where ("t.kvt:LINE:COLUMN: ..."); an
// accepted one runs on a small circuit with a flip-flop and feedback, gives
// one result per case, and leaves only 0 and 1 in the value tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/circuit_load.h"
#include "check/test_file.h"
#include "check/test_run.h"
#include "circuit/circuit.h"

namespace {

// Two circuit inputs, an XOR, a NAND fed back into itself and a T
// flip-flop on the clock; three circuit outputs.
void SetUpCircuit() {
    ClearCircuitTables();
    DeviceCount = 3;
    CircuitInputCount = 2;
    CircuitOutputCount = 3;
    Devices[1] = {2, 1, KindXor};
    Sources[1][1] = {0, 1};
    Sources[1][2] = {0, 2};
    Devices[2] = {2, 1, KindNand};
    Sources[2][1] = {1, 1};
    Sources[2][2] = {2, 1};
    Devices[3] = {2, 2, KindTFlipFlop};
    Sources[3][1] = {2, 1};
    Sources[3][2] = {0, 0};
    CircuitOutputs[1] = {1, 1};
    CircuitOutputs[2] = {2, 1};
    CircuitOutputs[3] = {3, 2};
}

// The passes the file asks for, so that a long run is left out.
long PassesAsked(const TestFile& tests) {
    long passes = 0;
    for (const TestCase& test : tests.cases)
        for (const TestStep& step : test.steps) passes += step.count;
    return passes;
}

bool ValuesAreBits() {
    for (int i = 1; i <= MaxDevices; ++i)
        for (int j = 1; j <= MaxPins; ++j)
            if (InputValues[i][j] > 1 || OutputValues[i][j] > 1) return false;
    for (int k = 1; k <= MaxCircuitInputs; ++k)
        if (CircuitInputValues[k] > 1) return false;
    return true;
}

CircuitSnapshot Fresh;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TestFile tests;
    std::string error;
    if (!ParseTestFile("t.kvt", text, size % 2 == 1, &tests, &error)) {
        if (error.compare(0, 6, "t.kvt:") != 0) std::abort();
        return 0;
    }
    if (tests.cases.empty() || PassesAsked(tests) > 20000) return 0;
    SetUpCircuit();
    TakeCircuitSnapshot(&Fresh);
    FileResult result;
    RunTestFile(tests, Fresh, &result);
    if (result.cases.size() != tests.cases.size() || !ValuesAreBits()) std::abort();
    for (const CaseResult& outcome : result.cases)
        if (result.passed && !outcome.passed) std::abort();
    return 0;
}
