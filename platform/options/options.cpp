// The platform's command line, and the two texts made from its one table:
// the usage text of --help and the OPTIONS section of the manual page.
#include "options/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/machine.h"

#ifndef KORVANE_VERSION
#error "The build gives KORVANE_VERSION, the project's version"
#endif

namespace {

// The values an option accepts: a null-ended list, or null for any value.
const char* const DisplayValues[] = {"auto", "window", "terminal", "headless", nullptr};
const char* const ScaleValues[] = {"fit", "integer", nullptr};
const char* const PictureValues[] = {"auto", "kitty", "sixel", "braille", nullptr};

// One option. `field` is null for the options without a value; `values`
// lists the values it accepts (null: any, the adapter: the adapter table);
// `headless` marks the options that mean the headless display.
struct OptionInfo {
    const char* name;
    const char* short_name;   // "-h", or null
    const char* value;        // the value's name in the help, or null
    std::string Options::*field;
    const char* const* values;
    bool headless;
    const char* help;
};

// The options, in the order the help lists them.
const OptionInfo OptionTable[] = {
    {"--display", nullptr, "MODE", &Options::display, DisplayValues, false,
     "the front-end: auto (default: a window if a display opens, else the terminal if standard input and output "
     "are terminals, else headless), window, terminal or headless"},
    {"--adapter", nullptr, "NAME", &Options::adapter, nullptr, false,
     "the emulated display adapter: cga, mcga, ega, ega64, egamono, ibm8514, herc, att400, vga (default) or "
     "pc3270, or none"},
    {"--keys", nullptr, "FILE", &Options::keys, nullptr, true, "headless: the key script (- or none: standard input)"},
    {"--transcript", nullptr, "FILE", &Options::transcript, nullptr, true,
     "headless: all text the console writes, as UTF-8 (- for standard output)"},
    {"--events", nullptr, "FILE", &Options::events, nullptr, true,
     "headless: one line per platform event (modes, tones, delays, exit)"},
    {"--screen", nullptr, "FILE", &Options::screen, nullptr, true,
     "headless: the text screen when the program ends, as UTF-8 lines"},
    {"--screenshot", nullptr, "FILE", &Options::screenshot, nullptr, true,
     "headless: a PNG of the display when the program ends"},
    {"--scale", nullptr, "HOW", &Options::scale, ScaleValues, false,
     "window: fit (default: fill the window at 4:3 with sharp scaling) or integer (whole factors only)"},
    {"--picture", nullptr, "HOW", &Options::picture, PictureValues, false,
     "terminal: how graphics mode is drawn: auto (default: the best the terminal answers to), kitty, sixel or "
     "braille"},
    {"--record", nullptr, "FILE", &Options::record, nullptr, false,
     "window and terminal: write every key pressed to FILE as a key script"},
    {"--version", nullptr, nullptr, nullptr, nullptr, false, "print the version and exit"},
    {"--help", "-h", nullptr, nullptr, nullptr, false, "print the usage text and exit"},
};

// The command-line jobs, `korvane NAME ...`, in the order the help lists
// them: each checks, makes or prints something without the emulated PC.
// The jobs themselves (jobs/) give the same usage lines in their own help.
struct SubcommandInfo {
    const char* name;
    const char* usage;
    const char* help;
};
const SubcommandInfo SubcommandTable[] = {
    {"check", "korvane check [--format text|csv|json|junit] [--jobs N] TESTS PATH...",
     "check circuit files, or every .KVN file under folders, against a test file (.kvt)"},
    {"tests", "korvane tests [-o FILE] REFERENCE [STEPS]",
     "make a test file from an answer key: its truth table, or STEPS with its outputs filled in"},
    {"truth", "korvane truth [--format text|csv|markdown|json] FILE",
     "print the truth table of a circuit file, as the Truth command writes it"},
};

// Appends text wrapped to `width` columns, each line after the first
// indented by `indent` blanks.
void AppendWrapped(std::string* out, const char* text, size_t indent, size_t width) {
    size_t column = indent;
    const char* word = text;
    while (*word) {
        const char* end = std::strchr(word, ' ');
        const size_t length = end ? static_cast<size_t>(end - word) : std::strlen(word);
        if (column > indent && column + 1 + length > width) {
            out->append(1, '\n').append(indent, ' ');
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
    std::string label;
    if (option.short_name) label.append(option.short_name).append(", ");
    label.append(option.name);
    if (option.value) label.append(" ").append(option.value);
    return label;
}

// The values `option` accepts, or an empty list for any value.
std::vector<std::string> AcceptedValues(const OptionInfo& option) {
    std::vector<std::string> names;
    if (option.field == &Options::adapter) {
        for (int i = 0; i < AdapterTableSize; ++i) names.push_back(AdapterTable[i].name);
    } else if (option.values) {
        for (const char* const* value = option.values; *value; ++value) names.push_back(*value);
    }
    return names;
}

// The edit distance of a and b: insertions, deletions, substitutions and
// swaps of two neighbours each count one.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The candidate nearest to `typed` when it is close (at most two edits,
// and fewer than a third of its length for short words); "" when none is.
std::string Nearest(const std::string& typed, const std::vector<std::string>& candidates) {
    std::string best;
    size_t best_distance = 3;
    for (const auto& candidate : candidates) {
        const size_t allowed = std::clamp<size_t>(candidate.size() / 3, 1, 2);
        const size_t distance = EditDistance(typed, candidate);
        if (distance <= allowed && distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

// The choices as "a, b or c".
std::string ChoiceList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list.append(i + 1 == names.size() ? " or " : ", ");
        list.append(names[i]);
    }
    return list;
}

// Writes the one line of a command-line error and the hint; returns false.
bool Fail(const std::string& what) {
    std::fprintf(stderr, "korvane: %s\nTry 'korvane --help'.\n", what.c_str());
    return false;
}

bool FailUnknownOption(const std::string& arg) {
    std::vector<std::string> names;
    for (const auto& option : OptionTable) names.push_back(option.name);
    const std::string nearest = Nearest(arg, names);
    return Fail("unknown option '" + arg + "'" + (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)"));
}

// Checks the value of an option that takes one of a list.
bool CheckValue(const OptionInfo& option, const std::string& value) {
    const std::vector<std::string> names = AcceptedValues(option);
    if (names.empty() || std::find(names.begin(), names.end(), value) != names.end()) return true;
    const std::string nearest = Nearest(value, names);
    return Fail("unknown value '" + value + "' for " + option.name +
                (nearest.empty() ? " (" + ChoiceList(names) + ")" : " (did you mean '" + nearest + "'?)"));
}

const OptionInfo* FindOption(const std::string& name) {
    for (const auto& option : OptionTable)
        if (name == option.name || (option.short_name && name == option.short_name)) return &option;
    return nullptr;
}

// One option at argv[*i] (with its value as "--name=value" or in the next
// argument); *i is left on the last argument used. `headless_given` gets
// the name of an option that means headless.
bool ParseOption(int argc, char** argv, int* i, Options* options, std::string* headless_given) {
    const std::string arg = argv[*i];
    const size_t equals = arg.compare(0, 2, "--") == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, equals);
    const OptionInfo* option = FindOption(name);
    if (!option) return FailUnknownOption(name);
    if (!option->field) {
        if (equals != std::string::npos) return Fail(std::string("option ") + option->name + " takes no value");
        if (std::strcmp(option->name, "--help") == 0)
            options->help = true;
        else
            options->version = true;
        return true;
    }
    std::string value;
    if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
    } else if (*i + 1 < argc) {
        value = argv[++*i];
    } else {
        return Fail(std::string("option ") + option->name + " needs a value (" + option->value + ")");
    }
    if (!CheckValue(*option, value)) return false;
    options->*(option->field) = value;
    if (option->headless) *headless_given = option->name;
    return true;
}

// --keys and the headless outputs choose headless under --display auto and
// cannot go with another display.
bool ApplyHeadlessOptions(Options* options, const std::string& headless_given) {
    if (headless_given.empty()) return true;
    if (options->display == "auto") options->display = "headless";
    if (options->display == "headless") return true;
    return Fail(headless_given + " is for the headless display, not --display " + options->display);
}

// The circuit file must exist before anything starts.
bool CheckCircuitFile(const Options& options) {
    if (options.file.empty()) return true;
    struct stat info;
    if (stat(options.file.c_str(), &info) != 0) {
        std::fprintf(stderr, "korvane: %s: no such file\n", options.file.c_str());
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "korvane: %s: not a regular file\n", options.file.c_str());
        return false;
    }
    return true;
}

// Text for roff: every "-" a minus sign, as options are typed.
std::string RoffMinus(const char* text) {
    std::string out;
    for (const char* at = text; *at; ++at) out.append(*at == '-' ? "\\-" : std::string(1, *at));
    return out;
}

}  // namespace

const char* UsageText() {
    static std::string text;
    if (text.empty()) {
        text =
            "usage: korvane [options] [FILE]\n"
            "A simulator of digital logic circuits on an emulated PC display. FILE, a circuit file,\n"
            "is loaded after the title screen. See korvane(1) for the commands and key scripts.\n\n";
        for (const auto& option : OptionTable) {
            std::string label = "  " + OptionLabel(option);
            label.resize(std::max<size_t>(label.size() + 1, 22), ' ');
            text += label;
            AppendWrapped(&text, option.help, 22, 79);
        }
        text += "\nSubcommands, without the emulated PC ('korvane NAME --help' for each; a circuit\n"
                "file named like one is loaded with 'korvane -- NAME'):\n";
        for (const auto& job : SubcommandTable) {
            text.append("  ").append(job.usage).append("\n");
            text.append(6, ' ');
            AppendWrapped(&text, job.help, 6, 79);
        }
    }
    return text.c_str();
}

const char* KorvaneVersion() { return KORVANE_VERSION; }

const char* VersionText() { return "korvane " KORVANE_VERSION "\n"; }

std::string SubcommandsManualSection() {
    std::string page;
    for (const auto& job : SubcommandTable)
        page.append(".TP\n.B \"").append(RoffMinus(job.usage)).append("\"\n").append(RoffMinus(job.help)).append("\n");
    return page;
}

std::string OptionsManualSection() {
    std::string page;
    for (const auto& option : OptionTable) {
        page.append(".TP\n");
        if (option.short_name)
            page.append(".BR ").append(RoffMinus(option.short_name)).append(" \", \" ").append(RoffMinus(option.name));
        else if (option.value)
            page.append(".BI \"").append(RoffMinus(option.name)).append(" \" ").append(option.value);
        else
            page.append(".B ").append(RoffMinus(option.name));
        page.append("\n").append(RoffMinus(option.help)).append("\n");
    }
    return page;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    std::string headless_given;
    bool only_files = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!only_files && arg == "--") {
            only_files = true;
        } else if (!only_files && arg.size() > 1 && arg[0] == '-') {
            if (!ParseOption(argc, argv, &i, options, &headless_given)) return false;
        } else if (options->file.empty()) {
            options->file = arg;
        } else {
            return Fail("one circuit file only: '" + options->file + "', then '" + arg + "'");
        }
    }
    if (!ApplyHeadlessOptions(options, headless_given)) return false;
    if (options->help || options->version) return true;
    return CheckCircuitFile(*options);
}
