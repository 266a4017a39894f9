// SPDX-License-Identifier: MIT
// The registered handler of an end the program did not choose.
#include "machine/machine_abnormal_end.h"

#include <cstdio>

#include "machine/outside_text.h"

namespace {

AbnormalEndHandler Handler = nullptr;

}  // namespace

void SetAbnormalEndHandler(AbnormalEndHandler handler) { Handler = handler; }

void RunAbnormalEndHandler() {
    const AbnormalEndHandler handler = Handler;
    Handler = nullptr;   // once, even if the end comes again while it runs
    if (!handler) return;
    const char* line = nullptr;
    try {
        line = handler();
    } catch (...) {
        line = "korvane: the circuit could not be kept";
    }
    // The line names folders from the environment: nothing in it may act on the terminal.
    if (line) std::fprintf(stderr, "%s\n", QuoteOutsideText(line).c_str());
}
