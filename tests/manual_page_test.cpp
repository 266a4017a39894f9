// SPDX-License-Identifier: MIT
// The korvane(1) manual page as the build writes it, the icons the build
// draws and the desktop files: read as a user's man and desktop read them.
#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "options/manual_page.h"
#include "options/options.h"
#include "tests/support/files.h"

namespace {

const std::string Build = KORVANE_BUILD_DIR;

// The source's names become the tables and words they stand for; a table
// fills its own lines only, an address keeps its "@", and a misspelt name
// is told rather than left in the page.
TEST(ManualPage, TheSourceNamesBecomeTheTablesAndAMisspeltNameIsTold) {
    const struct {
        const char* source;
        std::string page;
        const char* unknown;
    } cases[] = {
        {".SH OPTIONS\n@OPTIONS@\n.PP\n", ".SH OPTIONS\n" + OptionsManualSection() + ".PP\n", ""},
        {"@SUBCOMMANDS@\n", SubcommandsManualSection(), ""},
        {"\"korvane @KORVANE_VERSION@\"\n", std::string("\"korvane ") + KorvaneVersion() + "\"\n", ""},
        {"mail me@example.org or @ home\n", "mail me@example.org or @ home\n", ""},
        {"@OPTONS@\n@ADAPTER@\n", "@OPTONS@\n@ADAPTER@\n", "@OPTONS@"},
    };
    for (const auto& c : cases) {
        std::string unknown = "stale";
        EXPECT_EQ(ManualPage(c.source, &unknown), c.page) << c.source;
        EXPECT_EQ(unknown, c.unknown) << c.source;
    }
    std::string unknown;
    const std::string adapters = ManualPage("@ADAPTERS@\n.PP\n", &unknown);
    EXPECT_EQ(adapters.substr(0, 11), ".TP\n.B cga\n");
    EXPECT_EQ(adapters.substr(adapters.size() - 5), "\n.PP\n");
    EXPECT_EQ(unknown, "");
}

TEST(ManualPage, GroffReadsItWithNoWarning) {
    std::string out;
    EXPECT_EQ(RunCommand("groff -man -ww -z " + Build + "/korvane.1 2>&1", &out), 0);
    EXPECT_EQ(out, "");
}

TEST(ManualPage, HasEverySectionAndEveryOptionOfTheHelp) {
    const std::string page = ReadFile(Build + "/korvane.1");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ADAPTERS", "COMMANDS", "KEY SCRIPTS", "ENVIRONMENT",
                                "FILES", "EXIT STATUS", "DIAGNOSTICS", "EXAMPLES", "SEE ALSO"})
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

// Text with every run of blanks and line ends made one blank, and the
// hyphenation man adds at line ends undone (man is asked for no
// hyphenation, so a "-" at a line end is the text's own).
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank || (!out.empty() && out.back() != ' ')) out += blank ? ' ' : c;
    }
    return out;
}

// What the user reads: the README, the manual page as man shows it, the
// usage text.
struct Documents {
    std::string readme, manual, help;
};

Documents ReadDocuments() {
    Documents docs;
    docs.readme = OneLine(ReadFile(std::string(KORVANE_SOURCE_DIR) + "/README.md"));
    std::string out;
    RunCommand("MANWIDTH=200 MAN_KEEP_FORMATTING= LC_ALL=C.UTF-8 man --nh --nj -l " + Build + "/korvane.1 2>/dev/null | col -b", &out);
    docs.manual = OneLine(out);
    RunCommand(std::string(KORVANE_BINARY) + " --help", &docs.help);
    return docs;
}

// README, manual page and --help say the same as the program on the points
// a user trips over, and the usage text fits 80 columns.
TEST(Documents, AgreeWithTheProgram) {
    const Documents docs = ReadDocuments();
    ASSERT_FALSE(docs.manual.empty());
    struct Fact {
        const char* what;
        const std::string& text;
        const char* says;
    } facts[] = {
        {"README: the smallest terminal", docs.readme, "Korvane needs a terminal of at least 80 x 24 characters."},
        {"manual: the smallest terminal", docs.manual, "The terminal needs at least 80 by 24 characters"},
        {"help: the smallest terminal", OneLine(docs.help), "The terminal needs 80 x 24 characters."},
        {"README: flip-flops", docs.readme, "level-triggered**: they act while their clock pin reads 1"},
        {"manual: flip-flops", docs.manual, "level-triggered: they act while their clock pin reads 1"},
        {"README: the window's first size", docs.readme, "640 x 480 on a 1366 x 768 desktop, 1280 x 960 on 1920 x 1080"},
        {"manual: the window's first size", docs.manual, "640 by 480 on a 1366 by 768 desktop, 1280 by 960 on 1920 by 1080"},
        {"README: the folder of FILE", docs.readme, "makes that folder the current directory, so Save and the list use"},
        {"manual: the folder of FILE", docs.manual, "makes that folder the current one: Save and the file list then use it"},
        {"help: the folder of FILE", OneLine(docs.help), "its folder becomes the one that Save and the file list use"},
        {"README: the passed-over window", docs.readme, "korvane: no window (no display answers; SDL: x11 not available); using the terminal"},
        {"manual: the passed-over window", docs.manual, "korvane: no window (REASON); using the terminal"},
    };
    for (const Fact& fact : facts) EXPECT_NE(fact.text.find(fact.says), std::string::npos) << fact.what;
    EXPECT_EQ(docs.readme.find("80 x 25 characters"), std::string::npos);
    EXPECT_EQ(docs.manual.find("80 by 25"), std::string::npos);
    for (size_t at = 0, end; (end = docs.help.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_LE(end - at, 80u) << docs.help.substr(at, end - at);
}

// What the manual page says of `adapter`, as man shows it on one line: the
// figures the program runs with.
std::string AdapterEntry(const AdapterInfo& adapter) {
    std::string entry = std::string(adapter.name) + " BGI code " + std::to_string(adapter.bgi_code) + "; ";
    if (adapter.graphics_width_px == 0)
        entry += "no graphics mode; ";
    else
        entry += "graphics " + std::to_string(adapter.graphics_width_px) + " x " +
                 std::to_string(adapter.graphics_height_px) + ", " + std::to_string(adapter.graphics_colours) +
                 " colours, AspectX " + std::to_string(adapter.aspect_x) + "; ";
    entry += adapter.rows_mode259 > 0 ? "text modes " : "text mode ";
    entry += adapter.monochrome ? "7 (80 x 25, monochrome)" : "3 (80 x 25)";
    if (adapter.rows_mode259 > 0) entry += " and 259 (80 x " + std::to_string(adapter.rows_mode259) + ")";
    return entry + ".";
}

// The manual page's ADAPTERS section lists every row of the adapter table
// with its figures, in the table's order, and nothing else.
TEST(ManualPage, ListsEveryAdapterOfTheTableWithItsFigures) {
    const std::string manual = ReadDocuments().manual;
    const size_t section = manual.find(" ADAPTERS ");
    const size_t next = manual.find(" SUBCOMMANDS ", section);
    ASSERT_NE(section, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    const std::string adapters = manual.substr(section, next - section);
    size_t previous = 0;
    for (int i = 0; i < AdapterTableSize; ++i) {
        const size_t at = adapters.find(" " + AdapterEntry(AdapterTable[i]) + " ");
        EXPECT_NE(at, std::string::npos) << AdapterEntry(AdapterTable[i]);
        EXPECT_GT(at, previous) << AdapterTable[i].name << " is out of the table's order";
        previous = at == std::string::npos ? previous : at;
    }
    size_t entries = 0;
    for (size_t at = adapters.find(" BGI code "); at != std::string::npos; at = adapters.find(" BGI code ", at + 1))
        ++entries;
    EXPECT_EQ(entries, static_cast<size_t>(AdapterTableSize));
    // Two rows as a user reads them, and the minus sign of "none" kept.
    EXPECT_NE(adapters.find(" vga BGI code 9; graphics 640 x 480, 16 colours, AspectX 10000; text modes 3 (80 x 25) "
                            "and 259 (80 x 50). "),
              std::string::npos);
    EXPECT_NE(adapters.find(" none BGI code -2; no graphics mode;"), std::string::npos);
}

// At 80 columns no line of the adapter entries runs over, and no figure
// is split over two lines ("640 x" at a line's end, "x 200" at the next
// one's start).
TEST(ManualPage, TheAdaptersFitEightyColumns) {
    std::string out;
    RunCommand("MANWIDTH=80 MAN_KEEP_FORMATTING= LC_ALL=C.UTF-8 man --nh --nj -l " + Build +
                   "/korvane.1 2>/dev/null | col -bx",
               &out);
    const size_t section = out.find("\nADAPTERS\n");
    const size_t next = out.find("\nSUBCOMMANDS\n", section);
    ASSERT_NE(section, std::string::npos);
    ASSERT_NE(next, std::string::npos);
    for (size_t at = section + 1, end; at < next && (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        EXPECT_LE(line.size(), 80u) << line;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const std::string text = line.substr(first, line.find_last_not_of(' ') + 1 - first);
        EXPECT_NE(text.rfind("x ", 0), 0u) << line;
        EXPECT_FALSE(text.size() >= 2 && text.compare(text.size() - 2, 2, " x") == 0) << line;
    }
}

// On an 80-column terminal no line of the page runs over: examples
// included, which man does not break.
TEST(ManualPage, EveryLineFitsEightyColumns) {
    std::string out;
    RunCommand("MANWIDTH=80 MAN_KEEP_FORMATTING= LC_ALL=C.UTF-8 man --nh --nj -l " + Build + "/korvane.1 2>/dev/null | col -bx", &out);
    ASSERT_NE(out.find("\nEXAMPLES\n"), std::string::npos);
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        size_t columns = 0;
        for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;   // one a character, in UTF-8
        EXPECT_LE(columns, 80u) << line;
    }
}

// Korvane is MIT: the licence file, the package's copyright file in
// Debian's form, --version and the AppStream metainfo say so.
TEST(Documents, TheLicenceIsMitEverywhere) {
    const std::string source = KORVANE_SOURCE_DIR;
    const std::string licence = ReadFile(source + "/LICENSE");
    EXPECT_EQ(licence.rfind("MIT License\n\nCopyright (c) 2026 The Korvane developers\n", 0), 0u);
    EXPECT_NE(licence.find("Permission is hereby granted, free of charge"), std::string::npos);
    const std::string copyright = ReadFile(source + "/package/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 The Korvane developers\nLicense: Expat\n"), std::string::npos);
    EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);
    EXPECT_EQ(copyright.find("rights are reserved"), std::string::npos);
    std::string version;
    RunCommand(std::string(KORVANE_BINARY) + " --version", &version);
    EXPECT_NE(version.find("License: MIT"), std::string::npos) << version;
    const std::string metainfo = ReadFile(Build + "/org.korvane.Korvane.metainfo.xml");
    for (const char* says : {"<project_license>MIT</project_license>", "<developer_name>The Korvane developers</developer_name>",
                             "<url type=\"homepage\">", "<screenshot type=\"default\">"})
        EXPECT_NE(metainfo.find(says), std::string::npos) << says;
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
