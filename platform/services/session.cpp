// SPDX-License-Identifier: MIT
// The session: power-on, the start file, the abnormal end, the exit.
#include "services/session.h"

#include <string>

#include "machine/cp437.h"
#include "machine/machine.h"
#include "machine/machine_abnormal_end.h"
#include "services/console.h"
#include "services/graphics.h"

namespace {

std::string StartFile;         // CP437, to show; empty for none
std::string StartFileOnDisk;   // as the command line gave it, to open

}  // namespace

void PowerOn(const AdapterInfo* adapter, const FrontendOps* frontend) {
    MachineReset(adapter, frontend);
    ConsoleReset();
    GraphReset();
    SessionSetStartFile(nullptr);
    SetAbnormalEndHandler(nullptr);
}

void SessionSetStartFile(const char* utf8_name) {
    StartFile.clear();
    StartFileOnDisk.clear();
    if (!utf8_name) return;
    StartFileOnDisk = utf8_name;
    for (size_t at = 0; utf8_name[at];) {
        const uint8_t code = UnicodeToCp437(NextUtf8CodePoint(utf8_name, &at));
        StartFile.push_back(static_cast<char>(code < 32 ? '?' : code));
    }
}

const char* SessionStartFile() { return StartFile.empty() ? nullptr : StartFile.c_str(); }

const char* SessionStartFileOnDisk() { return StartFileOnDisk.empty() ? nullptr : StartFileOnDisk.c_str(); }

void SessionSetAbnormalEndHandler(const char* (*handler)()) { SetAbnormalEndHandler(handler); }

void SessionExit(int code) { MachineExit(code); }
