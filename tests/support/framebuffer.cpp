// SPDX-License-Identifier: MIT
#include "tests/support/framebuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "machine/machine.h"
#include "services/graphics.h"
#include "tests/support/program_run.h"

// Puts the machine into graphics mode with an empty circuit, then reads, clears and compares its
// framebuffer, one byte per pixel and row after row, with the size taken from Machine at each
// call.
void StartViewGraphics(const std::string& adapter) {
    PrepareMachine("", adapter);
    for (int what = 0; what < RegistrationCount; ++what) GraphRegister(GraphRegistration(what));
    int16_t driver = 0, mode = 0;
    GraphInit(&driver, &mode, "");
    // A failed assertion returns from this function only: the test is marked failed, but its body
    // goes on.
    ASSERT_EQ(GraphResult(), GraphOk);
    GraphAspectRatio(&AspectX, &AspectY);
    ClearCircuit();
}

std::vector<uint8_t> Picture() {
    return {Machine.framebuffer, Machine.framebuffer + Machine.fb_width_px * Machine.fb_height_px};
}

void ClearPicture() { std::memset(Machine.framebuffer, 0, sizeof Machine.framebuffer); }

uint8_t PixelAt(int x, int y) { return Machine.framebuffer[y * Machine.fb_width_px + x]; }

std::string Differences(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
    std::string where;
    int count = 0;
    // Every difference is counted but only the first eight are listed; at a width of 640, k = 650
    // is pixel (10,1).
    for (size_t k = 0; k < expected.size(); ++k)
        if (expected[k] != actual[k] && ++count <= 8)
            where.append("(").append(std::to_string(k % Machine.fb_width_px)).append(",")
                .append(std::to_string(k / Machine.fb_width_px)).append(") ");
    return count ? std::to_string(count) + " pixels differ: " + where : "";
}
