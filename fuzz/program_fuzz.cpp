// SPDX-License-Identifier: MIT
// Fuzz target: the whole program in-process on the emulated machine, driven
// by arbitrary keys. The first byte picks a starting circuit among the
// example files (loaded through the File menu); the rest are key codes.
// Every time the program waits for a key the harness checks the tables:
// values only 0 and 1, counts within what the dialogues allow.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "services/directory.h"
#include "services/session.h"
#include "shell/main_program.h"

namespace {

std::vector<uint8_t> Keys;
size_t NextKey = 0;

void CheckTables() {
    auto bit = [](uint8_t v) { return v == 0 || v == 1; };
    for (int i = 1; i <= MaxDevices; ++i)
        for (int j = 1; j <= MaxPins; ++j)
            if (!bit(InputValues[i][j]) || !bit(OutputValues[i][j])) std::abort();
    for (int k = 1; k <= MaxCircuitInputs; ++k)
        if (!bit(CircuitInputValues[k])) std::abort();
    if (DeviceCount > MaxDevices || CircuitInputCount > MaxCircuitInputs || CircuitOutputCount > MaxCircuitOutputs)
        std::abort();
    for (int i = 1; i <= DevicesInUse(); ++i)
        if (Devices[i].NumInputs > MaxPins || Devices[i].NumOutputs > MaxPins) std::abort();
}

void PollInput(int) {
    CheckTables();
    if (MachineKeyWaiting()) return;
    if (NextKey >= Keys.size()) throw ProgramExit{124};
    MachinePushKey(Keys[NextKey++]);
}

void NoPresent() {}
void NoSpeaker(unsigned) {}
void NoDelay(unsigned) {}
void NoEvent(const char*) {}
void NoTranscript(unsigned char) {}
void NoFinish(int) {}

const FrontendOps FuzzFrontend = {"fuzz", NoPresent, PollInput, NoSpeaker, NoDelay, NoEvent, NoTranscript, NoFinish};

// The example circuits, copied into a scratch directory that the program
// runs in, so that saves land there and loads find them. Every name the
// program types is confined to that directory (an absolute name, "..",
// a link out of it all resolve inside), and the directory is removed when
// the fuzzer exits.
std::vector<std::string> Examples;
std::string Scratch;

void RemoveScratchDirectory() {
    std::error_code ignored;
    if (!Scratch.empty()) std::filesystem::remove_all(Scratch, ignored);
}

void PrepareScratchDirectory() {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/korvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
    Scratch = pattern;
    std::atexit(RemoveScratchDirectory);
    if (!ConfineFilesTo(Scratch.c_str())) std::abort();
    const fs::path examples = fs::path(KORVANE_SOURCE_DIR) / "examples";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(examples, ignored)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".KVN" && name.size() <= 12) {
            fs::copy_file(entry.path(), name, fs::copy_options::overwrite_existing, ignored);
            Examples.push_back(name.substr(0, name.size() - 4));
        }
    }
    std::sort(Examples.begin(), Examples.end());   // the first byte picks the same circuit on every machine
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Keys.clear();
    NextKey = 0;
    if (size > 0 && !Examples.empty() && data[0] % (Examples.size() + 1) != 0) {
        const std::string load = "FL" + Examples[data[0] % (Examples.size() + 1) - 1] + "\r";
        Keys.assign(load.begin(), load.end());
    }
    if (size > 0) Keys.insert(Keys.end(), data + 1, data + size);
    PowerOn(FindAdapter("vga"), &FuzzFrontend);
    try {
        MainProgram();
    } catch (const ProgramExit&) {
    }
    return 0;
}
