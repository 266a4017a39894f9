// SPDX-License-Identifier: MIT
// Fuzz target: the key script parser takes any bytes without a crash, and
// whatever it accepts is made only of keys and outputs it can name; its
// error messages carry no control character of the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "keys/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptItem> items;
    std::string error;
    if (!ParseKeyScript(text, &items, &error)) {
        if (error.rfind("line ", 0) != 0) std::abort();   // every error names its place
        for (const char c : error)   // and shows nothing a terminal would act on
            if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
        return 0;
    }
    for (const ScriptItem& item : items)
        if ((item.kind == ScriptItem::Screen || item.kind == ScriptItem::Screenshot) && item.file.empty()) std::abort();
    return 0;
}
