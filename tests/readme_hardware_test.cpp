// SPDX-License-Identifier: MIT
// The README's examples of Verilog, netlists and waveforms as a reader runs
// them: every "$ " line of the fenced blocks of the section runs from the
// top of a copy of the source tree (the built korvane as build/korvane),
// one after the other in the same folder, and prints exactly the lines
// that follow it in the block.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/hdl_tools.h"

namespace {

const std::string SourceDir = KORVANE_SOURCE_DIR;

struct Example {
    std::string command, output;
};

// The README's section of that heading, up to the next one.
std::string Section(const std::string& guide, const std::string& heading) {
    const size_t start = guide.find("\n## " + heading + "\n");
    if (start == std::string::npos) return "";
    const size_t end = guide.find("\n## ", start + 4);
    return guide.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The "$ " lines of the section's fenced blocks, each with the lines after
// it up to the next one or the block's end.
std::vector<Example> Examples(const std::string& section) {
    std::vector<Example> examples;
    std::istringstream lines(section);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
        } else if (fenced && line.rfind("$ ", 0) == 0) {
            examples.push_back({line.substr(2), ""});
        } else if (fenced && !examples.empty()) {
            examples.back().output += line + "\n";
        }
    }
    return examples;
}

TEST(ReadmeHardware, TheVerilogAndWaveformExamplesPrintWhatTheReadmeShows) {
    const std::vector<Example> examples = Examples(Section(ReadFile(SourceDir + "/README.md"), "Verilog and waveforms"));
    ASSERT_GE(examples.size(), 10u) << "the section's examples were not found";
    TempDir dir;
    std::string out;
    ASSERT_EQ(RunIn(dir.path(), "mkdir -p build jobs/hdl tests/hdl && ln -s " KORVANE_BINARY " build/korvane && ln -s " +
                                    SourceDir + "/examples examples && ln -s " + SourceDir + "/jobs/hdl/gates.ys jobs/hdl/gates.ys && ln -s " +
                                    SourceDir + "/tests/hdl/designs tests/hdl/designs",
                    &out),
              0)
        << out;
    for (const Example& example : examples) {
        RunIn(dir.path(), example.command, &out);
        EXPECT_EQ(out, example.output) << "$ " << example.command;
    }
    EXPECT_EQ(ReadFile(dir.File("adder4.png")).substr(1, 3), "PNG") << "the adder's schematic";
}

}  // namespace
