// The --record file: every key the machine takes from a person, as a key script.
#include "keys/key_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "keys/key_script.h"
#include "machine/machine.h"

namespace {

FILE* RecordFile = nullptr;
bool Refused = false;   // the last open refused its path

// Writes one key, flushed at once so that a session that ends abruptly
// keeps every key.
void Record(uint8_t code, bool extended) {
    if (!RecordFile) return;
    const std::string form = KeyScriptFormOf(code, extended);
    std::fwrite(form.data(), 1, form.size(), RecordFile);
    std::fflush(RecordFile);
}

// Opens path as the record, by the rules of KeyRecordOpen.
bool OpenRecordFile(const std::string& path, bool screen_on_stdout, std::string* why) {
    if (path.empty()) return true;
    if (path == "-") {
        if (screen_on_stdout) {
            *why = "cannot write the key record to standard output: the terminal front-end draws there";
            return false;
        }
        RecordFile = stdout;
        return true;
    }
    RecordFile = std::fopen(path.c_str(), "wb");
    if (RecordFile) return true;
    *why = "cannot write the key record " + path + ": " + std::strerror(errno);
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
    if (RecordFile == stdout) std::fflush(stdout);
    else if (RecordFile) std::fclose(RecordFile);
    RecordFile = nullptr;
}

bool TypeCharacter(uint8_t code) {
    if (!MachinePushKey(code)) return false;
    Record(code, false);
    return true;
}

bool TypePcKey(PcKey key) {
    if (!PushPcKey(key)) return false;
    const PcKeyInfo& info = PcKeyData(key);
    Record(info.extended ? info.scan_code : info.character, info.extended);
    return true;
}
