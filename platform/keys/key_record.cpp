// SPDX-License-Identifier: MIT
// The --record file: every key the machine takes from a person, as a key script.
#include "keys/key_record.h"

#include <cstdio>

#include "keys/key_script.h"
#include "machine/output_file.h"
#include "machine/outside_text.h"

namespace {

OutputStream* RecordFile = nullptr;
std::string RecordPath;   // the record's name, for the message of a failed write
bool Refused = false;     // the last open refused its path

// Opens path as the record, by the rules of KeyRecordOpen.
bool OpenRecordFile(const std::string& path, bool screen_on_stdout, std::string* why) {
    if (path.empty()) return true;
    if (path == "-") {
        if (screen_on_stdout) {
            *why = "cannot write the key record to standard output: the terminal front-end draws there";
            return false;
        }
    }
    std::string reason;
    RecordFile = OpenOutputStream(path, &reason);
    RecordPath = path;
    if (RecordFile) return true;
    *why = "cannot write the key record " + QuoteOutsideText(path) + ": " + reason;
    return false;
}

}  // namespace

bool KeyRecordOpen(const std::string& path, bool screen_on_stdout, std::string* why) {
    KeyRecordClose();
    Refused = !OpenRecordFile(path, screen_on_stdout, why);
    return !Refused;
}

bool KeyRecordRefused() { return Refused; }

void KeyRecordClose() {
    std::string reason;
    if (!CloseOutputStream(RecordFile, &reason))
        std::fprintf(stderr, "korvane: cannot write the key record %s: %s\n", QuoteOutsideText(RecordPath).c_str(),
                     reason.c_str());
    RecordFile = nullptr;
}

void RecordKey(uint8_t code, bool extended) {
    if (!RecordFile) return;
    WriteOutputStream(RecordFile, KeyScriptFormOf(code, extended));
}
