// Korvane's web edition: the page starts the program with the adapter of
// its address (?adapter=NAME, empty for the default) and its key script
// (#keys=...), as argv[1] and argv[2]. The page has already mounted the
// browser's folder and made it the current directory.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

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
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}
