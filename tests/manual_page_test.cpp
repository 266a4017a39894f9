// The korvane(1) manual page as the build writes it, the icons the build
// draws and the desktop files: read as a user's man and desktop read them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"

namespace {

const std::string Build = KORVANE_BUILD_DIR;

TEST(ManualPage, GroffReadsItWithNoWarning) {
    std::string out;
    EXPECT_EQ(RunCommand("groff -man -ww -z " + Build + "/korvane.1 2>&1", &out), 0);
    EXPECT_EQ(out, "");
}

TEST(ManualPage, HasEverySectionAndEveryOptionOfTheHelp) {
    const std::string page = ReadFile(Build + "/korvane.1");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS", "KEY SCRIPTS", "FILES",
                                "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(page.find(std::string(".SH ") + section + "\n"), std::string::npos) << section;
    std::string help;
    RunCommand(std::string(KORVANE_BINARY) + " --help", &help);
    for (size_t at = help.find("  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) {
        const size_t start = help.find("--", at);
        const std::string option = help.substr(start, help.find_first_of(" \n", start) - start);
        std::string roff;
        for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
    EXPECT_NE(page.find(std::string("korvane ") + KORVANE_VERSION), std::string::npos);
    // The compressed copy that is installed is the same page.
    std::string unpacked;
    EXPECT_EQ(RunCommand("gzip -dc " + Build + "/korvane.1.gz", &unpacked), 0);
    EXPECT_EQ(unpacked, page);
}

// The width and height of a PNG, from its header.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    return {static_cast<int>(word(16)), static_cast<int>(word(20))};
}

TEST(Icon, IsDrawnAtEachSizeAndAsAScalablePicture) {
    for (int size : {48, 128, 256})
        EXPECT_EQ(PngSize(ReadFile(Build + "/icons/korvane-" + std::to_string(size) + ".png")),
                  std::make_pair(size, size))
            << size;
    const std::string svg = ReadFile(Build + "/icons/korvane.svg");
    EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x="), std::string::npos);   // the gate's pixels
}

// What a software centre and a file manager read: the metainfo file and
// the desktop entry, as their own validators see them.
TEST(DesktopFiles, AppStreamAndTheDesktopEntryValidatorAcceptThem) {
    std::string out;
    EXPECT_EQ(RunCommand("appstreamcli validate --no-net " + Build + "/org.korvane.Korvane.metainfo.xml 2>&1", &out), 0)
        << out;
    EXPECT_EQ(RunCommand("desktop-file-validate " + std::string(KORVANE_SOURCE_DIR) +
                             "/package/org.korvane.Korvane.desktop 2>&1",
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "");
}

}  // namespace
