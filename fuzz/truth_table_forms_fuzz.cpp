// SPDX-License-Identifier: MIT
// Fuzz target: the truth table's fast forms against its reference form.
// The input picks a random circuit of every kind (numbers beyond the
// tables, back references, loops, clock pins wired anywhere, SR
// flip-flops) and a run of Evaluate, Clock, Truth and edits; both forms
// play it from the same start and must leave the same tables, screen,
// transcript and events, in the same order, after every step.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/engine_twins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine_twins::Choices choices(data, size);
    const std::string difference = engine_twins::CompareOneRun(choices);
    if (!difference.empty()) {
        std::fprintf(stderr, "the truth table's fast form differs from the reference %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
