// The platform's command line, and the two texts made from its one table:
// the usage text of --help and the manual page.
#include "platform/options.h"

#include <cstdio>
#include <cstring>

#include "platform/machine.h"

namespace {

// The options, in the order the help lists them. `field` is null for
// options without a value.
struct OptionInfo {
    const char* name;
    const char* value;   // the value's name in the help, or null
    // ParseOptions stores the value through this pointer to member and takes a null one to mean
    // --help, so a second option without a value would need a branch of its own there.
    std::string Options::*field;
    // One unbroken line: AppendWrapped folds it for the usage text, but ManualPage copies it as it
    // is, where a leading point would turn it into a roff request.
    const char* help;
};

const OptionInfo OptionTable[] = {
    {"--display", "MODE", &Options::display,
     "the front-end: auto (default: a window if a display opens, else the terminal if standard input and output "
     "are terminals, else headless), window, terminal or headless"},
    {"--adapter", "NAME", &Options::adapter,
     "the emulated display adapter: cga, mcga, ega, ega64, egamono, ibm8514, herc, att400, vga (default) or "
     "pc3270, or none"},
    {"--keys", "FILE", &Options::keys, "headless: the key script (- or none: standard input)"},
    {"--transcript", "FILE", &Options::transcript, "headless: all text the console writes, as UTF-8 (- for standard output)"},
    {"--events", "FILE", &Options::events, "headless: one line per platform event (modes, tones, delays, exit)"},
    {"--screen", "FILE", &Options::screen, "headless: the text screen when the program ends, as UTF-8 lines"},
    {"--screenshot", "FILE", &Options::screenshot, "headless: a PNG of the display when the program ends"},
    {"--record", "FILE", &Options::record, "window and terminal: write every key pressed to FILE as a key script"},
    {"--scale", "MODE", &Options::scale,
     "window: fit (default: the 4:3 picture fills the window, sharp at any size) or integer (whole factors only)"},
    {"--picture", "KIND", &Options::picture,
     "terminal: how graphics are drawn: auto (default: the best the terminal answers to), kitty, sixel or braille"},
    {"--help", nullptr, nullptr, "show this text and exit"},
};

// Appends text wrapped to `width` columns, each line after the first
// indented by `indent` blanks.
void AppendWrapped(std::string* out, const char* text, size_t indent, size_t width) {
    // The caller has already filled the line up to column `indent`, so the count starts there.
    // Columns are counted in bytes.
    size_t column = indent;
    const char* word = text;
    while (*word) {
        const char* end = std::strchr(word, ' ');
        const size_t length = end ? static_cast<size_t>(end - word) : std::strlen(word);
        // The 1 is the blank before the word. At width 79, a 6-byte word after column 72 just fits
        // (72 + 1 + 6 = 79) and a 7-byte one goes to a new line. A word too long for any line is
        // left whole.
        if (column > indent && column + 1 + length > width) {
            *out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            *out += ' ';
            ++column;
        }
        out->append(word, length);
        column += length;
        word += length;
        while (*word == ' ') ++word;
    }
    *out += '\n';
}

std::string OptionLabel(const OptionInfo& option) {
    return std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
}

// Gives false in every case, so that ParseOptions can report and return in one statement.
bool Fail(const char* what, const char* arg) {
    std::fprintf(stderr, "korvane: %s: %s\n%s", what, arg, UsageText());
    return false;
}

}  // namespace

// The text is built at the first call and kept in a static string, so the pointer stays good after
// the return and later calls give the same text.
const char* UsageText() {
    static std::string text;
    if (text.empty()) {
        text = "usage: korvane [options]\nA simulator of digital logic circuits on an emulated PC display.\n\n";
        for (const auto& option : OptionTable) {
            std::string label = "  " + OptionLabel(option);
            // Pads the label to the column where the help starts: "  --transcript FILE" is 19 long
            // and gets 3 blanks. A label longer than 22 would be cut here.
            label.resize(22, ' ');
            text += label;
            AppendWrapped(&text, option.help, 22, 79);
        }
    }
    return text.c_str();
}

std::string ManualPage() {
    std::string page =
        ".TH KORVANE 1\n.SH NAME\nkorvane \\- simulator of digital logic circuits\n"
        ".SH SYNOPSIS\n.B korvane\n[\\fIoptions\\fR]\n.SH DESCRIPTION\n"
        "Korvane builds circuits of up to 100 gates and flip-flops from the keyboard, evaluates them step by "
        "step, clocks them, lists them, prints their truth tables, shows them as schematics and keeps them in "
        ".KVN files. It runs full-screen on an emulated PC display shown in a window, in a terminal, or headless "
        "for scripts and tests.\n.SH OPTIONS\n";
    for (const auto& option : OptionTable) {
        page += ".TP\n.B " + std::string(option.name);
        // --display with MODE gives ".B --display \fIMODE\fR": the name bold, the value italic,
        // then back to roman.
        if (option.value) page += " \\fI" + std::string(option.value) + "\\fR";
        page += "\n" + std::string(option.help) + "\n";
    }
    page +=
        ".SH EXIT STATUS\n0 after a confirmed quit; 1 when graphics cannot be started; 2 for a bad option or key "
        "script; 124 when a headless key script runs out while the program waits for a key.\n";
    return page;
}

// Reads all arguments first and checks the values after, so of a repeated option only the last
// value counts: "--scale bad --scale fit" passes. After a false return, options may hold what was
// read before the error.
bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const OptionInfo* match = nullptr;
        for (const auto& option : OptionTable)
            if (std::strcmp(arg, option.name) == 0) match = &option;
        if (!match) return Fail("unknown option", arg);
        if (!match->field) {
            // Reading goes on, so "--help --bogus" is still an error.
            options->help = true;
            continue;
        }
        // Must come before the value is taken. Whatever follows the option is its value, even the
        // name of another option.
        if (i + 1 >= argc) return Fail("missing value for", arg);
        options->*(match->field) = argv[++i];
    }
    const std::string& d = options->display;
    if (d != "auto" && d != "window" && d != "terminal" && d != "headless")
        return Fail("unknown display", d.c_str());
    // An empty name leaves the choice to the front-end and is not looked up.
    if (!options->adapter.empty() && !FindAdapter(options->adapter.c_str()))
        return Fail("unknown adapter", options->adapter.c_str());
    if (options->scale != "fit" && options->scale != "integer") return Fail("unknown scale", options->scale.c_str());
    const std::string& p = options->picture;
    if (p != "auto" && p != "kitty" && p != "sixel" && p != "braille") return Fail("unknown picture", p.c_str());
    return true;
}
