// SPDX-License-Identifier: MIT
// The option table is the one source of the command line: the choices it
// parses, the --help text and the manual page's OPTIONS all come from it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "options/options.h"
#include "tests/support/files.h"

namespace {

// Checks the option table from two sides: that arguments parse into the expected choices, and that
// the help text and the built manual page list the same options. The parsing test calls
// ParseOptions in process, while the listing test runs the binary for its help and reads the page
// from the build folder. OptionsIn reduces each text to a list of names to compare with
// OptionNames, and Flowed undoes line wrapping so that one phrase can be searched for.
struct ChoiceCase {
    std::vector<const char*> args;
    DisplayChoice display;
    ScaleChoice scale;
    PictureChoice picture;
};

// The empty first row pins the defaults. The row with --keys and no --display expects Headless,
// and --disp and --pic stand for shortened names.
const ChoiceCase ChoiceCases[] = {
    {{}, DisplayChoice::Auto, ScaleChoice::Fit, PictureChoice::Auto},
    {{"--display", "window", "--scale", "integer"}, DisplayChoice::Window, ScaleChoice::Integer, PictureChoice::Auto},
    {{"--display=terminal", "--picture=sixel"}, DisplayChoice::Terminal, ScaleChoice::Fit, PictureChoice::Sixel},
    {{"--disp", "headless"}, DisplayChoice::Headless, ScaleChoice::Fit, PictureChoice::Auto},
    {{"--keys", "k", "--pic", "kitty"}, DisplayChoice::Headless, ScaleChoice::Fit, PictureChoice::Kitty},
    {{"--picture", "braille", "--scale=fit"}, DisplayChoice::Auto, ScaleChoice::Fit, PictureChoice::Braille},
};

TEST(OptionTable, DisplayScaleAndPictureAreParsedIntoTheirChoices) {
    for (const auto& c : ChoiceCases) {
        std::vector<char*> argv = {const_cast<char*>("korvane")};
        for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
        // Fresh for each row, so no choice carries over from the row before.
        Options options;
        ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), &options)) << argv.size();
        EXPECT_EQ(options.display, c.display) << DisplayChoiceName(options.display);
        EXPECT_EQ(options.scale, c.scale) << ScaleChoiceName(options.scale);
        EXPECT_EQ(options.picture, c.picture) << PictureChoiceName(options.picture);
    }
}

// The long options named by the lines that `pattern` picks out of text, in order.
std::vector<std::string> OptionsIn(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> names;
    for (std::sregex_iterator at(text.begin(), text.end(), pattern), end; at != end; ++at) {
        std::string name = (*at)[1];
        // The page writes its hyphens as \-, so \-\-scale becomes --scale and compares equal to
        // the table's name.
        names.push_back(std::regex_replace(name, std::regex(R"(\\-)"), "-"));
    }
    return names;
}

// Text with every run of blanks and line ends made one blank, and the roff
// minus signs plain.
std::string Flowed(const std::string& text) {
    return std::regex_replace(std::regex_replace(text, std::regex(R"(\\-)"), "-"), std::regex(R"(\s+)"), " ");
}

TEST(OptionTable, TheHelpAndTheManualPageListTheTableAndItsAdapters) {
    std::string help;
    ASSERT_EQ(RunCommand(std::string(KORVANE_BINARY) + " --help", &help), 0);
    const std::string page = ReadFile(std::string(KORVANE_BUILD_DIR) + "/korvane.1");
    const size_t from = page.find(".SH OPTIONS\n");
    ASSERT_NE(from, std::string::npos);
    // If no section follows, the length is still at least what remains, and substr stops at the
    // end of the page.
    const std::string options_section = page.substr(from, page.find("\n.SH ", from + 1) - from);

    const std::vector<std::string> table = OptionNames();
    // Comparing whole lists catches a missing, extra or reordered option alike.
    EXPECT_EQ(OptionsIn(help, std::regex(R"(\n  (?:-., )?(--[a-z]+))")), table);
    EXPECT_EQ(OptionsIn(options_section, std::regex(R"(\.TP\n\.B[IR]? "?(?:\\-. ", " )?((?:\\-){2}[a-z]+))")), table);

    std::string adapters;
    for (int i = 0; i < AdapterTableSize; ++i) {
        // The last name is joined with "or": a, b and c give "a, b or c".
        if (i > 0) adapters += i + 1 == AdapterTableSize ? " or " : ", ";
        adapters += AdapterTable[i].name;
        if (std::string(AdapterTable[i].name) == "vga") adapters += " (default)";
    }
    EXPECT_NE(Flowed(help).find("--adapter NAME the emulated display adapter: " + adapters), std::string::npos)
        << Flowed(help);
    EXPECT_NE(Flowed(options_section).find("the emulated display adapter: " + adapters), std::string::npos);

    size_t line_start = 0;
    // The length leaves out the line end, so a line from 10 with its end at 90 counts 80 and
    // passes.
    for (size_t end = help.find('\n'); end != std::string::npos; line_start = end + 1, end = help.find('\n', line_start))
        EXPECT_LE(end - line_start, 80u) << help.substr(line_start, end - line_start);
}

}  // namespace
