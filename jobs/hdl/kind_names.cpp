// SPDX-License-Identifier: MIT
#include "hdl/kind_names.h"

namespace {

// The kinds' names by code; index 0 is unused (no kind).
const char* const KindNames[11] = {
    nullptr, "AND", "OR", "NAND", "NOR", "XOR", "INVERTER",
    "D Flip Flop", "T Flip Flop", "SR Flip Flop", "JK Flip Flop",
};

}  // namespace

std::string KindNameOf(uint8_t kind) {
    if (kind >= 1 && kind <= 10) return KindNames[kind];
    return std::string("kind ") + std::to_string(kind);
}
