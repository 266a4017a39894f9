// SPDX-License-Identifier: MIT
// A typed key into the keyboard buffer and the record.
#include "keys/typing.h"

#include "keys/key_record.h"
#include "machine/machine.h"

bool TypeCharacter(uint8_t code) {
    if (!MachinePushKey(code)) return false;
    RecordKey(code, false);
    return true;
}

bool TypePcKey(PcKey key) {
    if (!PushPcKey(key)) return false;
    const PcKeyInfo& info = PcKeyData(key);
    RecordKey(info.extended ? info.scan_code : info.character, info.extended);
    return true;
}
