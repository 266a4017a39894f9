// SPDX-License-Identifier: MIT
// `korvane truth FILE`: the table as the Truth command writes it, whatever
// the circuit, and a table that cannot be written is said to be so.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;
const std::string Examples = std::string(KORVANE_SOURCE_DIR) + "/examples/";

// The first truth table of a transcript, heading to closing blank line.
std::string FirstTable(const std::string& transcript) {
    const size_t at = transcript.find("*** Truth Table ***\n");
    if (at == std::string::npos) return "";
    const size_t end = transcript.find("\n\n", at);
    return end == std::string::npos ? "" : transcript.substr(at, end + 2 - at);
}

TEST(TruthJob, TheTextIsTheTruthCommandsByteForByte) {
    // Gates, flip-flops on the clock, a counter, a shift register and an SR
    // latch.
    for (const std::string name : {"HALFADD", "FULLADD", "MUX2", "COUNT3", "SHIFT4", "SRLATCH"}) {
        const std::string file = Examples + name + ".KVN";
        std::string by_job, transcript;
        ASSERT_EQ(RunCommand(Korvane + " truth " + file, &by_job), 0) << name;
        ASSERT_EQ(RunCommand("printf tqy | " + Korvane + " --keys - --transcript - " + file, &transcript), 0) << name;
        const std::string by_command = FirstTable(transcript);
        ASSERT_NE(by_command, "") << name;
        EXPECT_EQ(by_job, by_command) << name;
    }
}

TEST(TruthJob, ATableThatCannotBeWrittenFailsWithItsReason) {
    std::string out;
    EXPECT_EQ(RunCommand(Korvane + " truth " + Examples + "COUNT3.KVN 2>&1 >/dev/full", &out), 1);
    EXPECT_NE(out.find("korvane truth: cannot write the table: No space left on device"), std::string::npos) << out;
}

}  // namespace
