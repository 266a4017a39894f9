// SPDX-License-Identifier: MIT
// Build-time tool: writes the korvane(1) manual page from its roff source
// and the tables of the command line and the machine.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "options/manual_page.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: manpage SOURCE.1.in OUT.1\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream source;
    source << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string unknown;
    const std::string page = ManualPage(source.str(), &unknown);
    if (!unknown.empty()) {
        std::fprintf(stderr, "manpage: %s: %s stands for nothing the build knows\n", argv[1], unknown.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
