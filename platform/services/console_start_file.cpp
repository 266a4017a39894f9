// The circuit file named on the command line, handed from main() to the
// program's start-up through the console.
#include <string>

#include "machine/cp437.h"
#include "services/console.h"

namespace {

std::string StartFile;   // CP437; empty for none

}  // namespace

void ConsoleSetStartFile(const char* utf8_name) {
    StartFile.clear();
    if (!utf8_name) return;
    for (size_t at = 0; utf8_name[at];) {
        const uint8_t code = UnicodeToCp437(NextUtf8CodePoint(utf8_name, &at));
        StartFile.push_back(static_cast<char>(code < 32 ? '?' : code));
    }
}

const char* ConsoleStartFile() { return StartFile.empty() ? nullptr : StartFile.c_str(); }
