// SPDX-License-Identifier: MIT
// The user's guide (README.md) as a reader follows it: the tour's keys
// printed in the guide are those of docs/keys/tour.keys, the tour run by
// the korvane binary builds a half adder whose report and truth table are
// the ones the guide shows, and the guide's two worked headless commands,
// run as printed, give a truth table on standard output and a PNG.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

const std::string SourceDir = KORVANE_SOURCE_DIR;
const std::string TourKeysPath = SourceDir + "/docs/keys/tour.keys";

// The lines of a text that begin with the given prefix, in order.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The fenced block that follows the marker line in the guide, without the
// fences; empty when the marker or the block is missing.
std::string FencedBlockAfter(const std::string& guide, const std::string& marker) {
    const size_t at = guide.find(marker + "\n```\n");
    if (at == std::string::npos) return "";
    const size_t begin = at + marker.size() + 5;
    const size_t end = guide.find("\n```", begin);
    return end == std::string::npos ? "" : guide.substr(begin, end - begin);
}

std::string WithoutTrailingNewlines(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Runs a command line of the guide in dir, with build/korvane standing for
// the binary under test; returns its status and its standard output.
int RunGuideCommand(const std::string& dir, std::string line, std::string* out) {
    const std::string program = "build/korvane";
    const std::string binary = KORVANE_BINARY;   // itself ends in build/korvane: search on after it
    for (size_t at = line.find(program); at != std::string::npos; at = line.find(program, at + binary.size()))
        line.replace(at, program.size(), binary);
    return RunCommand("cd '" + dir + "' && { " + line + "; } 2>/dev/null", out);
}

const std::vector<std::string> HalfAdderRows = {
    "Inputs: 00 Outputs: 00", "Inputs: 01 Outputs: 01", "Inputs: 10 Outputs: 01", "Inputs: 11 Outputs: 10"};

TEST(GuideTest, TourKeysInTheGuideAreTheTourScript) {
    const std::string guide = ReadFile(SourceDir + "/README.md");
    const std::string tour = ReadFile(TourKeysPath);
    ASSERT_FALSE(tour.empty());
    EXPECT_EQ(FencedBlockAfter(guide, "<!-- docs/keys/tour.keys -->"), WithoutTrailingNewlines(tour));
}

TEST(GuideTest, TourBuildsSavesAndLoadsAHalfAdder) {
    TempDir dir;
    std::string out;
    const int status = RunCommand("cd '" + dir.path() + "' && '" KORVANE_BINARY "' --display headless --keys '" +
                                      TourKeysPath + "' --transcript transcript.txt 2>/dev/null",
                                  &out);
    EXPECT_EQ(status, 0);
    const std::string transcript = ReadFile(dir.File("transcript.txt"));
    EXPECT_NE(transcript.find("Output Device Pin Results\n"
                              "   1      1    1   FALSE\n"
                              "   2      2    1   TRUE\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("*** Truth Table ***\n"), std::string::npos);
    EXPECT_EQ(LinesStartingWith(transcript, "Inputs: "), HalfAdderRows);
    EXPECT_FALSE(ReadFile(dir.File("adder.KVN")).empty());
    EXPECT_EQ(transcript.find("File not found."), std::string::npos);
    EXPECT_EQ(transcript.find("Save failed."), std::string::npos);
    EXPECT_NE(transcript.find("Return to DOS? (Y/N) "), std::string::npos);
}

TEST(GuideTest, WorkedHeadlessCommandsGiveTheTableAndThePicture) {
    TempDir dir;
    std::string out;
    ASSERT_EQ(RunCommand("cd '" + dir.path() + "' && '" KORVANE_BINARY "' --display headless --keys '" +
                             TourKeysPath + "' 2>/dev/null",
                         &out),
              0);
    ASSERT_FALSE(ReadFile(dir.File("adder.KVN")).empty());

    const std::string guide = ReadFile(SourceDir + "/README.md");
    const std::vector<std::string> commands = LinesStartingWith(guide, "    printf 'fladder\\n");
    ASSERT_EQ(commands.size(), 2u) << "the guide's two worked examples";

    // The truth table to standard output.
    ASSERT_NE(commands[0].find("--transcript -"), std::string::npos) << commands[0];
    RunGuideCommand(dir.path(), commands[0].substr(4), &out);
    EXPECT_EQ(LinesStartingWith(out, "Inputs: "), HalfAdderRows) << out;
    // The guide says this script ends with status 124.
    const std::string without_filter = commands[0].substr(4, commands[0].find(" | grep") - 4);
    EXPECT_EQ(RunGuideCommand(dir.path(), without_filter, &out), 124);

    // The PNG of the schematic.
    ASSERT_NE(commands[1].find("--screenshot adder.png"), std::string::npos) << commands[1];
    EXPECT_EQ(RunGuideCommand(dir.path(), commands[1].substr(4), &out), 124);
    const std::string png = ReadFile(dir.File("adder.png"));
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The graphics screen of the default adapter, 640 x 480, not the text screen.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));
}

}  // namespace
