// SPDX-License-Identifier: MIT
// Korvane's web edition: the page starts the program with the adapter of
// its address (?adapter=NAME, empty for the default), its key script
// (#keys=...) and the path of a shared circuit to load after the title
// (#circuit=..., empty for none), as argv[1] to argv[3]. The page has
// already mounted the browser's folder and made it the current directory.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "files/circuit_file.h"
#include "machine/machine.h"
#include "machine/outside_text.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "web/web.h"

// Shows why the program cannot start in the page's status line.
EM_JS(void, PageCannotStart, (const char* why), { Module.korvaneCannotStart(UTF8ToString(why)); });

namespace {

// The adapter the page asks for; nullptr, with why set, when there is none
// of that name.
const AdapterInfo* PageAdapter(const std::string& name, std::string* why) {
    const AdapterInfo* adapter = FindAdapter(name.empty() ? "vga" : name.c_str());
    if (adapter) return adapter;
    *why = "unknown adapter '" + QuoteOutsideText(name) + "'; one of:";
    for (int i = 0; i < AdapterTableSize; ++i) *why += std::string(" ") + AdapterTable[i].name;
    return nullptr;
}

}  // namespace

// Writes the circuit the program holds to a new file at path (UTF-8), as
// Save writes it, without changing what the program counts as saved: the
// page's "Copy link" reads it. 1 when written, 0 when the circuit cannot be
// written (a count beyond its table, mid-entry) or path is taken. Called
// by the page while the program waits for a key.
extern "C" EMSCRIPTEN_KEEPALIVE int KorvaneWriteCircuit(const char* path) { return WriteNewCircuitFile(path) ? 1 : 0; }

int main(int argc, char** argv) {
    // Emscripten starts with the umask 0777, which would give each file
    // Save makes no permissions at all; a user's shell has 022.
    umask(022);
    std::string why;
    const AdapterInfo* adapter = PageAdapter(argc > 1 ? argv[1] : "", &why);
    const FrontendOps* frontend = adapter ? StartWebFrontend(argc > 2 ? argv[2] : "", &why) : nullptr;
    if (!frontend) {
        PageCannotStart(why.c_str());
        return 2;
    }
    PowerOn(adapter, frontend);
    if (argc > 3 && argv[3][0]) SessionSetStartFile(argv[3]);
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}
