// SPDX-License-Identifier: MIT
// Korvane's web edition: the page starts the program with the adapter of
// its address (?adapter=NAME, empty for the default), its key script
// (#keys=...), the path of a shared circuit to load after the title
// (#circuit=..., empty for none) and the path of an assignment's test file
// (#tests=..., empty for none), as argv[1] to argv[4]. The page has
// already mounted the browser's folder and made it the current directory.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "check/assignment.h"
#include "check/check_in_memory.h"
#include "check/test_file.h"
#include "files/circuit_file.h"
#include "machine/machine.h"
#include "machine/outside_text.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "web/web.h"

// Shows why the program cannot start in the page's status line.
EM_JS(void, PageCannotStart, (const char* why), { Module.korvaneCannotStart(UTF8ToString(why)); });
// Tells the page whether its link's tests were read: why not (as `korvane
// check` says it), "" when they were. Refused, nothing of the link is taken.
EM_JS(void, PageLinkTests, (const char* why), { Module.korvaneLinkTests(UTF8ToString(why)); });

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

// The assignment's tests, once read; and the text last handed to the page.
TestFile AssignmentTests;
bool HaveTests = false;
std::string Answer;

// The folder, in memory only, where Check writes the circuit it checks.
const char CheckFolder[] = "/check";

}  // namespace

// Writes the circuit the program holds to a new file at path (UTF-8), as
// Save writes it, without changing what the program counts as saved: the
// page's "Copy link" reads it. 1 when written, 0 when the circuit cannot be
// written (a count beyond its table, mid-entry) or path is taken. Called
// by the page while the program waits for a key.
extern "C" EMSCRIPTEN_KEEPALIVE int KorvaneWriteCircuit(const char* path) { return WriteNewCircuitFile(path) ? 1 : 0; }

// Reads the test file at path as `korvane check` reads it and makes it the
// assignment's tests: "" when read, else why not (the tests held before
// stay). Called by the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneReadTests(const char* path) {
    TestFile tests;
    Answer.clear();
    if (!ReadTestFile(path, false, &tests, &Answer)) return Answer.c_str();
    AssignmentTests = std::move(tests);
    HaveTests = true;
    return Answer.c_str();
}

// Checks the circuit the program holds against the assignment's tests:
// the text report `korvane check TESTS SHOWN` gives for it saved as the
// file `shown`; "" when no tests are read or the circuit cannot be written
// now (mid-entry). Nothing is shown or heard meanwhile, and the circuit,
// the screen and the machine's clock stay as they were. Called by the page
// while the program waits for a key.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneCheck(const char* shown) {
    Answer.clear();
    if (!HaveTests) return "";
    mkdir(CheckFolder, 0755);
    const std::string scratch = std::string(CheckFolder) + "/circuit.KVN";
    unlink(scratch.c_str());
    const unsigned speaker_hz = Machine.speaker_hz;
    const uint64_t clock_ms = Machine.clock_ms;
    const FrontendOps* frontend = MachineAttachFrontend(nullptr);
    CheckCircuitInMemory(AssignmentTests, scratch, shown, &Answer);
    MachineAttachFrontend(frontend);
    Machine.speaker_hz = speaker_hz;
    Machine.clock_ms = clock_ms;
    return Answer.c_str();
}

// The name of the file a student hands in for the assignment `title`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KorvaneHandInName(const char* title) {
    Answer = HandInFileName(title);
    return Answer.c_str();
}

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
    // A link whose tests the reader refuses gives nothing: not its circuit either.
    bool take_link = true;
    if (argc > 4 && argv[4][0]) {
        take_link = KorvaneReadTests(argv[4])[0] == '\0';
        PageLinkTests(Answer.c_str());
    }
    PowerOn(adapter, frontend);
    if (take_link && argc > 3 && argv[3][0]) SessionSetStartFile(argv[3]);
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}
