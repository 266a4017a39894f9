// SPDX-License-Identifier: MIT
// The recovery file: the decision to write it, its folder and its name.
#include "shell/recovery_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/circuit_file.h"
#include "services/console.h"
#include "services/directory.h"
#include "services/session.h"

namespace {

// Counts the unsuffixed name too, so one second has room for 99 files: the plain name and -2 to
// -99.
constexpr int SameSecondNamesMax = 99;   // RECOVER-...-2.KVN up to -99

// The line WriteRecoveryFile returns, kept until the program ends.
std::string Report;

// The home folder: $HOME, or the password entry's when unset or empty.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; taken as it is, it would put the folder at
    // /.local/state/korvane, under the root.
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    // A user without a password entry gives an empty string, which RecoveryFolder passes on as "no
    // folder".
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// "RECOVER-YYYYMMDD-HHMMSS" of the local time now.
std::string TimeStampedName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The name takes 23 characters and its NUL, so 32 bytes hold it.
    char name[32];
    std::strftime(name, sizeof name, "RECOVER-%Y%m%d-%H%M%S", &local);
    return name;
}

}  // namespace

std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative path is passed over, since it would depend on the current directory.
    if (state && state[0] == '/') return std::string(state) + "/korvane";
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/state/korvane";
}

void ArmRecoveryFile() {
    // The baseline is set before the handler is registered, so the handler has a saved circuit to
    // compare with whenever it runs.
    KeepCircuitAsSaved();
    SessionSetAbnormalEndHandler(WriteRecoveryFile);
}

const char* WriteRecoveryFile() {
    if (!CircuitDiffersFromSaved()) return nullptr;
    const std::string folder = RecoveryFolder();
    // The empty test comes first, so MakeFolders is never called with an empty path.
    if (folder.empty() || !MakeFolders(folder.c_str())) {
        Report = "korvane: the circuit was not saved, and no folder for a recovery file could be made (" +
                 (folder.empty() ? std::string("no home folder") : folder) + ")";
        return Report.c_str();
    }
    if (const int privacy = FolderPrivacyOf(folder.c_str()); privacy != 0) {
        Report = "korvane: the circuit was not saved, and the folder for recovery files " + folder +
                 (privacy == 2 ? " belongs to another user" : " may be written by others") + ", so none was written there";
        return Report.c_str();
    }
    // The time is read once, before the loop, so every name tried shares one stamp and only the
    // suffix changes.
    const std::string stem = folder + "/" + TimeStampedName();
    for (int copy = 1; copy <= SameSecondNamesMax; ++copy) {
        std::string path = stem;
        if (copy > 1) path.append("-").append(std::to_string(copy));
        path.append(".KVN");
        if (WriteNewCircuitFile(path.c_str())) {
            Report = "korvane: the circuit was not saved; it is kept in " + path;
            return Report.c_str();
        }
        // Only a taken name is worth another try: when the plain name exists, the next pass tries
        // -2. Another error, such as a full disk, would meet the next name as well.
        if (errno != EEXIST) break;
    }
    // Copied before the message is built, as the string allocations may change errno.
    const int error = errno;
    Report = "korvane: the circuit was not saved, and the recovery file in " + folder + " could not be written: " +
             std::strerror(error);
    return Report.c_str();
}
