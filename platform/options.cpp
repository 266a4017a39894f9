// The platform's command line.
#include "platform/options.h"

#include <cstdio>
#include <cstring>

#include "platform/machine.h"

const char* UsageText() {
    return "usage: korvane [options]\n"
           "  --display auto|window|terminal|headless   the front-end (default auto: a window if a\n"
           "                                            display opens, else the terminal, else headless)\n"
           "  --adapter NAME    the emulated display adapter: cga mcga ega ega64 egamono ibm8514\n"
           "                    herc att400 vga pc3270 none (default vga)\n"
           "  --keys FILE       headless: the key script (- or none: standard input)\n"
           "  --transcript FILE headless: all console text as UTF-8 (- for standard output)\n"
           "  --events FILE     headless: one line per platform event\n"
           "  --screen FILE     headless: the text screen at the end, as UTF-8 lines\n"
           "  --screenshot FILE headless: a PNG of the display at the end\n"
           "  --record FILE     window and terminal: write every key pressed as a key script\n"
           "  --help            this text\n";
}

namespace {

bool Fail(const char* what, const char* arg) {
    std::fprintf(stderr, "korvane: %s: %s\n%s", what, arg, UsageText());
    return false;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options) {
    struct Valued {
        const char* name;
        std::string Options::*field;
    };
    static const Valued valued[] = {
        {"--display", &Options::display},       {"--adapter", &Options::adapter}, {"--keys", &Options::keys},
        {"--transcript", &Options::transcript}, {"--events", &Options::events},   {"--screen", &Options::screen},
        {"--screenshot", &Options::screenshot}, {"--record", &Options::record},
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            options->help = true;
            continue;
        }
        const Valued* match = nullptr;
        for (const auto& v : valued)
            if (std::strcmp(arg, v.name) == 0) match = &v;
        if (!match) return Fail("unknown option", arg);
        if (i + 1 >= argc) return Fail("missing value for", arg);
        options->*(match->field) = argv[++i];
    }
    const std::string& d = options->display;
    if (d != "auto" && d != "window" && d != "terminal" && d != "headless")
        return Fail("unknown display", d.c_str());
    if (!options->adapter.empty() && !FindAdapter(options->adapter.c_str()))
        return Fail("unknown adapter", options->adapter.c_str());
    return true;
}
