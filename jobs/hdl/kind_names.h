// SPDX-License-Identifier: MIT
// The names of the device kinds, as the construction dialogues call them.
#pragma once

#include <cstdint>
#include <string>

// "AND" .. "JK Flip Flop" for the codes 1 to 10; "kind N" for any other code.
std::string KindNameOf(uint8_t kind);
