// SPDX-License-Identifier: MIT
// Build-time tool: writes the korvane(1) manual page, made from the same
// option table as the --help text.
#include <cstdio>

#include "options/manual_page.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: manpage OUT.1\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    const std::string page = ManualPage();
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
