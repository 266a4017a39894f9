// Korvane: reads the platform's options, makes the machine and its
// front-end, and runs the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "headless/headless.h"
#include "jobs/jobs.h"
#include "keys/key_record.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "options/options.h"
#include "services/console.h"
#include "services/directory.h"
#include "services/power_on.h"
#if KORVANE_TERMINAL
#include "terminal/terminal.h"
#endif
#if KORVANE_WINDOW
#include "window/window.h"
#endif
#include "shell/main_program.h"

namespace {

// Starts the front-end the options ask for; auto tries the window, then
// the terminal, then headless. When none starts, writes the reason on
// standard error and returns nullptr (main then ends with status 2).
const FrontendOps* StartFrontend(Options* options) {
    std::string why;
    const std::string& display = options->display;
    const FrontendOps* ops = nullptr;
#if KORVANE_WINDOW
    if (display == "window" || display == "auto") ops = StartWindowFrontend(options, &why);
#else
    if (display == "window") why = "this Korvane was built without the window front-end";
#endif
    // A record that cannot be written stops the start: no other front-end is tried.
#if KORVANE_TERMINAL
    if (!ops && !KeyRecordRefused() && (display == "terminal" || (display == "auto" && isatty(0) && isatty(1))))
        ops = StartTerminalFrontend(options, &why);
#else
    if (display == "terminal") why = "this Korvane was built without the terminal front-end";
#endif
    if (!ops && !KeyRecordRefused() && (display == "headless" || display == "auto"))
        ops = StartHeadlessFrontend(options, &why);
    if (!ops) std::fprintf(stderr, "korvane: %s\n", why.c_str());
    return ops;
}

// Runs Korvane: the options, the front-end, the program; the exit status.
int Run(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    if (options.help || options.version) {
        std::fputs(options.help ? UsageText() : VersionText(), stdout);
        return 0;
    }
    if (options.file.size() > static_cast<size_t>(SearchPatternMax)) {
        std::fprintf(stderr, "korvane: %s: name too long (at most %d characters)\n", options.file.c_str(),
                     SearchPatternMax);
        return 2;
    }
    const FrontendOps* frontend = StartFrontend(&options);
    if (!frontend) return 2;
    const AdapterInfo* adapter = FindAdapter(options.adapter.empty() ? "vga" : options.adapter.c_str());
    PowerOn(adapter, frontend);
    ConsoleSetStartFile(options.file.c_str());
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

}  // namespace

// No exception leaves Korvane: memory running out, or any other fault,
// gives the terminal back (MachineEndAfterFault), says what happened in one
// line and ends with status 1.
int main(int argc, char** argv) {
    const char* what = nullptr;
    try {
        if (int status = 0; RunCommandLineJob(argc, argv, &status)) return status;
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        what = "out of memory";
    } catch (const std::exception& fault) {
        what = fault.what();
    } catch (...) {
        what = "an unexpected fault";
    }
    MachineEndAfterFault(1);
    std::fprintf(stderr, "korvane: %s\n", what);
    return 1;
}
