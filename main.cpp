// SPDX-License-Identifier: MIT
// Korvane: reads the platform's options, makes the machine and its
// front-end, and runs the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "hdl/session_waveform.h"
#include "headless/headless.h"
#include "jobs/jobs.h"
#include "keys/key_record.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "machine/outside_text.h"
#include "options/options.h"
#include "services/console.h"
#include "services/session.h"
#if KORVANE_TERMINAL
#include "terminal/terminal.h"
#endif
#if KORVANE_WINDOW
#include "window/window.h"
#endif
#include "shell/main_program.h"

namespace {

// What a front-end's reason for not starting says after its own heading:
// "cannot open a window: no display answers" gives "no display answers".
std::string ReasonOnly(const std::string& why) {
    const size_t colon = why.find(": ");
    return why.rfind("cannot open a window: ", 0) == 0 ? why.substr(colon + 2) : why;
}

// Starts the front-end the options ask for; auto tries the window, then
// the terminal, then headless (but not with --record, which keeps no keys
// headless), and says in one line on standard error, before the next one
// starts, which it passed over and why ("korvane: no window (REASON);
// using the terminal"). When none starts, writes the reason on standard
// error and returns nullptr.
const FrontendOps* StartFrontend(Options* options) {
    std::string why;
    const DisplayChoice display = options->display;
    const bool automatic = display == DisplayChoice::Auto;
    const bool headless_next = automatic && options->record.empty();   // auto's last resort
    const FrontendOps* ops = nullptr;
#if KORVANE_WINDOW
    if (display == DisplayChoice::Window || automatic) ops = StartWindowFrontend(options, &why);
#else
    why = "this Korvane was built without the window front-end";
#endif
    // A record that cannot be written stops the start: no other front-end is tried.
    if (ops || KeyRecordRefused()) {
        if (!ops) std::fprintf(stderr, "korvane: %s\n", why.c_str());
        return ops;
    }
    const std::string no_window = "no window (" + ReasonOnly(why) + ")";
#if KORVANE_TERMINAL
    const bool terminals = isatty(0) && isatty(1);
    if (automatic && terminals) std::fprintf(stderr, "korvane: %s; using the terminal\n", no_window.c_str());
    if (display == DisplayChoice::Terminal || (automatic && terminals)) {
        ops = StartTerminalFrontend(options, &why);
        if (!ops && headless_next && !KeyRecordRefused())
            std::fprintf(stderr, "korvane: no terminal (%s); using headless\n", why.c_str());
    } else if (headless_next) {
        std::fprintf(stderr, "korvane: %s, no terminal (standard input or output is not a terminal); using headless\n",
                     no_window.c_str());
    }
#else
    if (display == DisplayChoice::Terminal) why = "this Korvane was built without the terminal front-end";
    if (headless_next) std::fprintf(stderr, "korvane: %s; using headless\n", no_window.c_str());
#endif
    if (!ops && automatic && !options->record.empty() && !KeyRecordRefused())
        why = "--record is for the window and the terminal, and neither started (" + why + ")";
    else if (!ops && !KeyRecordRefused() && (display == DisplayChoice::Headless || automatic))
        ops = StartHeadlessFrontend(options, &why);
    if (!ops) std::fprintf(stderr, "korvane: %s\n", why.c_str());
    return ops;
}

// The folder of a circuit named with its folder (as the desktop names a
// file it opens), which becomes the working one, so that Save and the
// file list use it; "" where the name has no folder. A folder Korvane
// cannot write in (the examples a package installs) is not taken: Save
// and the list keep the folder Korvane started in, said here once on
// standard error, and the circuit is still loaded from where it lies.
std::string FolderOfStartFile(const Options& options) {
    const size_t slash = options.file.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = slash == 0 ? "/" : options.file.substr(0, slash);
    if (access(folder.c_str(), W_OK) == 0 || access(folder.c_str(), X_OK) != 0) return folder;
    std::fprintf(stderr, "korvane: %s cannot be written; Save and the file list use the folder Korvane started in\n",
                 QuoteOutsideText(folder).c_str());
    return "";
}

// Makes `folder` (from FolderOfStartFile) the working folder and leaves
// the circuit's name as that folder gives it. Outputs named relative to
// the folder Korvane started in stay there (the front-end has opened them
// or knows that folder). Where the folder cannot be entered, the name is
// kept as it was given.
void EnterFolderOfFile(const std::string& folder, Options* options) {
    if (folder.empty() || chdir(folder.c_str()) != 0) return;
    options->file.erase(0, options->file.rfind('/') + 1);
}

// Runs Korvane: the options, the front-end, the program; the exit status.
int Run(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;
    if (options.help || options.version) {
        std::fputs(options.help ? UsageText() : VersionText(), stdout);
        return 0;
    }
    std::string why;
    if (!options.vcd.empty() && !StartSessionWaveform(options.vcd, options.names, options.gtkw, &why)) {
        std::fprintf(stderr, "korvane: %s\n", why.c_str());
        return 1;
    }
    const std::string folder = FolderOfStartFile(options);
    const FrontendOps* frontend = StartFrontend(&options);
    if (!frontend) return 2;
    EnterFolderOfFile(folder, &options);
    const AdapterInfo* adapter = FindAdapter(options.adapter.empty() ? "vga" : options.adapter.c_str());
    PowerOn(adapter, frontend);
    SessionSetStartFile(options.file.c_str());
    int status = 0;
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        status = exit.code;
    }
    if (!EndSessionWaveform(&why)) {
        std::fprintf(stderr, "korvane: %s\n", why.c_str());
        if (status == 0) status = 1;
    }
    return status;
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
