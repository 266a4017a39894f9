// SPDX-License-Identifier: MIT
// The platform's command line, and the two texts made from its one table:
// the usage text of --help and the OPTIONS section of the manual page.
#include "options/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/outside_text.h"

#ifndef KORVANE_VERSION
#error "The build gives KORVANE_VERSION, the project's version"
#endif

namespace {

// The names of each choice, indexed by its value; index 0 is unused, a
// null ends the list.
const char* const DisplayNames[] = {nullptr, "auto", "window", "terminal", "headless", nullptr};
const char* const ScaleNames[] = {nullptr, "fit", "integer", nullptr};
const char* const PictureNames[] = {nullptr, "auto", "kitty", "sixel", "braille", nullptr};

// Stores the choice of the given index into options.
void ChooseDisplay(Options* options, int index) { options->display = static_cast<DisplayChoice>(index); }
void ChooseScale(Options* options, int index) { options->scale = static_cast<ScaleChoice>(index); }
void ChoosePicture(Options* options, int index) { options->picture = static_cast<PictureChoice>(index); }

// One option. An option with a free value (a file, the adapter) stores it
// in `text`; one with a choice has the names of its values in `choices`
// and stores the index of the one given with `choose`; one without a
// value has neither. `headless` marks the options that mean the headless
// display. The adapter's help ends with the adapter table's names.
struct OptionInfo {
    const char* name;
    const char* short_name;   // "-h", or null
    const char* value;        // the value's name in the help, or null
    std::string Options::*text;
    const char* const* choices;
    void (*choose)(Options*, int);
    bool headless;
    const char* help;
};

// The options, in the order the help lists them.
const OptionInfo OptionTable[] = {
    {"--display", nullptr, "MODE", nullptr, DisplayNames, ChooseDisplay, false,
     "the front-end: auto (default: a window if a display opens, else the terminal if standard input and output "
     "are terminals, else headless), window, terminal or headless"},
    {"--adapter", nullptr, "NAME", &Options::adapter, nullptr, nullptr, false, "the emulated display adapter:"},
    {"--keys", nullptr, "FILE", &Options::keys, nullptr, nullptr, true,
     "headless: the key script (- or none: standard input)"},
    {"--transcript", nullptr, "FILE", &Options::transcript, nullptr, nullptr, true,
     "headless: all text the console writes, as UTF-8 (- for standard output)"},
    {"--events", nullptr, "FILE", &Options::events, nullptr, nullptr, true,
     "headless: one line per platform event (modes, tones, delays, exit)"},
    {"--screen", nullptr, "FILE", &Options::screen, nullptr, nullptr, true,
     "headless: the text screen when the program ends, as UTF-8 lines"},
    {"--screenshot", nullptr, "FILE", &Options::screenshot, nullptr, nullptr, true,
     "headless: a PNG of the display when the program ends"},
    {"--scale", nullptr, "HOW", nullptr, ScaleNames, ChooseScale, false,
     "window: fit (default: fill the window at 4:3 with sharp scaling) or integer (whole factors only)"},
    {"--picture", nullptr, "HOW", nullptr, PictureNames, ChoosePicture, false,
     "terminal: how graphics mode is drawn: auto (default: the best the terminal answers to), kitty, sixel or "
     "braille"},
    {"--record", nullptr, "FILE", &Options::record, nullptr, nullptr, false,
     "window and terminal: write every key pressed to FILE as a key script"},
    {"--vcd", nullptr, "FILE", &Options::vcd, nullptr, nullptr, false,
     "every front-end: write the session's waveform to FILE as a Value Change Dump, one time step per "
     "evaluate pass (- for standard output, headless only)"},
    {"--names", nullptr, "FILE", &Options::names, nullptr, nullptr, false,
     "with --vcd: name the signals as the names file that korvane import --names wrote gives them"},
    {"--gtkw", nullptr, "FILE", &Options::gtkw, nullptr, nullptr, false,
     "with --vcd FILE: also write a GTKWave save file that shows every signal of the waveform"},
    {"--version", nullptr, nullptr, nullptr, nullptr, nullptr, false, "print the version and exit"},
    {"--help", "-h", nullptr, nullptr, nullptr, nullptr, false, "print the usage text and exit"},
};

// The default adapter, marked in the help.
const char* const DefaultAdapter = "vga";

// The command-line jobs, `korvane NAME ...`, in the order the help lists
// them: each checks, makes or prints something without the emulated PC.
// The jobs themselves (jobs/) give the same usage lines in their own help.
struct SubcommandInfo {
    const char* name;
    const char* usage;
    const char* help;
};
const SubcommandInfo SubcommandTable[] = {
    {"check", "korvane check [--format FORMAT] [--roster FILE] [--jobs N] TESTS PATH...",
     "check circuit files, or every .KVN file under folders, against a test file (.kvt)"},
    {"tests", "korvane tests [-o FILE] REFERENCE [STEPS]",
     "make a test file from an answer key: its truth table, or STEPS with its outputs filled in"},
    {"truth", "korvane truth [--format text|csv|markdown|json] FILE",
     "print the truth table of a circuit file, as the Truth command writes it"},
    {"link", "korvane link [--base URL] [--tests FILE.kvt] [--title TEXT] [CIRCUIT]",
     "print the web page's address of an assignment: its circuit, its tests for the page's Check, its title"},
    {"verilog", "korvane verilog [--settled] [--module NAME] [--names FILE] [-o FILE] CIRCUIT",
     "write a circuit file as a Verilog module: exact (a step input per Evaluate pass) or settled (assigns)"},
    {"import", "korvane import [-o FILE.KVN] [--names FILE] NETLIST.json",
     "make a circuit file from a gate netlist that yosys wrote with write_json"},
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
    if (option.text == &Options::adapter) {
        for (int i = 0; i < AdapterTableSize; ++i) names.push_back(AdapterTable[i].name);
    } else if (option.choices) {
        for (int i = 1; option.choices[i]; ++i) names.push_back(option.choices[i]);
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

// The candidate nearest to `typed` by spelling: at most two edits, and
// fewer than a third of its length for short words; "" when none is.
std::string NearestBySpelling(const std::string& typed, const std::vector<std::string>& candidates) {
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

// Whether `prefix` begins `word`.
bool Begins(const std::string& word, const std::string& prefix) { return word.compare(0, prefix.size(), prefix) == 0; }

// The candidate that `typed` is a longer or a shorter form of: the longest
// candidate that begins it ("hercules": herc), else the one candidate it
// begins ("term": terminal). Forms of fewer than three letters count not;
// "" when there is none or more than one.
std::string NearestByForm(const std::string& typed, const std::vector<std::string>& candidates) {
    std::string longest, begun;
    int begun_count = 0;
    for (const auto& candidate : candidates) {
        if (candidate.size() >= 3 && Begins(typed, candidate) && candidate.size() > longest.size()) longest = candidate;
        if (typed.size() >= 3 && Begins(candidate, typed)) {
            begun = candidate;
            ++begun_count;
        }
    }
    if (!longest.empty()) return longest;
    return begun_count == 1 ? begun : "";
}

// The candidate nearest to `typed`, by spelling first, then by form; ""
// when none is close.
std::string Nearest(const std::string& typed, const std::vector<std::string>& candidates) {
    const std::string spelled = NearestBySpelling(typed, candidates);
    return spelled.empty() ? NearestByForm(typed, candidates) : spelled;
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
    return Fail("unknown option '" + QuoteOutsideText(arg) + "'" + (nearest.empty() ? "" : " (did you mean '" + nearest + "'?)"));
}

// Checks the value of an option that takes one of a list.
bool CheckValue(const OptionInfo& option, const std::string& value) {
    const std::vector<std::string> names = AcceptedValues(option);
    if (names.empty() || std::find(names.begin(), names.end(), value) != names.end()) return true;
    const std::string nearest = Nearest(value, names);
    return Fail("unknown value '" + QuoteOutsideText(value) + "' for " + option.name +
                (nearest.empty() ? " (" + ChoiceList(names) + ")" : " (did you mean '" + nearest + "'?)"));
}

// Stores the checked value of `option` into options.
void StoreValue(const OptionInfo& option, const std::string& value, Options* options) {
    if (option.text) {
        options->*(option.text) = value;
        return;
    }
    for (int i = 1; option.choices[i]; ++i)
        if (value == option.choices[i]) option.choose(options, i);
}

// The option that `name` names: its long or short name, or a prefix of
// one long name only. Null after writing the error: unknown, or a prefix
// of several.
const OptionInfo* FindOption(const std::string& name) {
    std::vector<const OptionInfo*> begun;
    for (const auto& option : OptionTable) {
        if (name == option.name || (option.short_name && name == option.short_name)) return &option;
        if (name.size() > 2 && Begins(name, "--") && Begins(option.name, name)) begun.push_back(&option);
    }
    if (begun.size() == 1) return begun[0];
    if (begun.empty()) {
        FailUnknownOption(name);
        return nullptr;
    }
    std::vector<std::string> names;
    for (const OptionInfo* option : begun) names.push_back(option->name);
    Fail("option '" + name + "' is ambiguous (" + ChoiceList(names) + ")");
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
    if (!option) return false;
    if (!option->text && !option->choices) {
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
    if (option->text && value.empty())
        return Fail(std::string("option ") + option->name + " needs a " + (option->value ? option->value : "value") + ", not ''");
    StoreValue(*option, value, options);
    if (option->headless) *headless_given = option->name;
    return true;
}

// --keys, the headless outputs and a waveform to standard output (which
// would run into the terminal's screen, and which no window needs) choose
// headless under --display auto and cannot go with another display;
// --record cannot go with headless.
bool ApplyHeadlessOptions(Options* options, std::string headless_given) {
    if (headless_given.empty() && options->vcd == "-") headless_given = "--vcd -";
    if (!headless_given.empty()) {
        if (options->display == DisplayChoice::Auto) options->display = DisplayChoice::Headless;
        if (options->display != DisplayChoice::Headless)
            return Fail(headless_given + " is for the headless display, not --display " +
                        DisplayChoiceName(options->display));
    }
    if (options->display == DisplayChoice::Headless && !options->record.empty())
        return Fail("--record is for the window and the terminal, not the headless display");
    if (options->vcd.empty() && (!options->names.empty() || !options->gtkw.empty()))
        return Fail(std::string(options->names.empty() ? "--gtkw" : "--names") + " goes with --vcd FILE");
    if (options->vcd == "-" && !options->gtkw.empty()) return Fail("--gtkw needs the waveform in a file, not --vcd -");
    return true;
}

// The help of `option`: its own text, and for the adapter the names of the
// adapter table, the default marked.
std::string OptionHelp(const OptionInfo& option) {
    if (option.text != &Options::adapter) return option.help;
    std::vector<std::string> names = AcceptedValues(option);
    for (auto& name : names)
        if (name == DefaultAdapter) name += " (default)";
    return std::string(option.help) + " " + ChoiceList(names);
}

// The circuit file must exist before anything starts.
bool CheckCircuitFile(const Options& options) {
    if (options.file.empty()) return true;
    struct stat info;
    if (stat(options.file.c_str(), &info) != 0) {
        const int error = errno;
        std::fprintf(stderr, "korvane: %s: %s\n", QuoteOutsideText(options.file).c_str(),
                     error == ENOENT ? "no such file" : std::strerror(error));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "korvane: %s: not a regular file\n", QuoteOutsideText(options.file).c_str());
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
            "A simulator of digital logic circuits on an emulated PC display. FILE, a\n"
            "circuit file, is loaded after the title screen, and its folder becomes the\n"
            "one that Save and the file list use. The terminal needs 80 x 24 characters.\n"
            "A long option may be shortened while it stays unambiguous. See korvane(1)\n"
            "for the commands, key scripts and messages.\n\n";
        for (const auto& option : OptionTable) {
            std::string label = "  " + OptionLabel(option);
            label.resize(std::max<size_t>(label.size() + 1, 22), ' ');
            text += label;
            AppendWrapped(&text, OptionHelp(option).c_str(), 22, 79);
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

const char* DisplayChoiceName(DisplayChoice choice) { return DisplayNames[static_cast<int>(choice)]; }

const char* ScaleChoiceName(ScaleChoice choice) { return ScaleNames[static_cast<int>(choice)]; }

const char* PictureChoiceName(PictureChoice choice) { return PictureNames[static_cast<int>(choice)]; }

std::vector<std::string> OptionNames() {
    std::vector<std::string> names;
    for (const auto& option : OptionTable) names.push_back(option.name);
    return names;
}

const char* KorvaneVersion() { return KORVANE_VERSION; }

const char* VersionText() {
    return "korvane " KORVANE_VERSION "\n"
           "Copyright (c) 2026 The Korvane developers\n"
           "License: MIT <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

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
        page.append("\n").append(RoffMinus(OptionHelp(option).c_str())).append("\n");
    }
    return page;
}

// Two outputs never go to one file, which would keep only the one written
// last: the same name, or two names of one existing regular file ("-",
// standard output, and a device such as /dev/null may take several).
bool CheckOutputsApart(const Options& options) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--transcript", &options.transcript}, {"--events", &options.events}, {"--screen", &options.screen},
        {"--screenshot", &options.screenshot}, {"--record", &options.record},  {"--vcd", &options.vcd}};
    for (size_t a = 0; a < std::size(outputs); ++a)
        for (size_t b = a + 1; b < std::size(outputs); ++b) {
            const std::string &first = *outputs[a].second, &second = *outputs[b].second;
            if (first.empty() || second.empty() || first == "-" || second == "-") continue;
            struct stat one, other;
            const bool exists = stat(first.c_str(), &one) == 0;
            if (exists && !S_ISREG(one.st_mode)) continue;
            const bool same_file =
                exists && stat(second.c_str(), &other) == 0 && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
            if (first == second || same_file)
                return Fail(std::string(outputs[a].first) + " and " + outputs[b].first + " name one file, '" + QuoteOutsideText(first) +
                            "': each output needs a file of its own");
        }
    return true;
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
        } else if (arg.empty()) {
            return Fail("an empty name names no circuit file");
        } else if (options->file.empty()) {
            options->file = arg;
        } else {
            return Fail("one circuit file only: '" + QuoteOutsideText(options->file) + "', then '" + QuoteOutsideText(arg) + "'");
        }
    }
    if (!ApplyHeadlessOptions(options, headless_given)) return false;
    if (!CheckOutputsApart(*options)) return false;
    if (options->help || options->version) return true;
    return CheckCircuitFile(*options);
}
