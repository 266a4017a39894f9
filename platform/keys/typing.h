// SPDX-License-Identifier: MIT
// The path of every key a person types at the window, the terminal or the
// web page: into the machine's keyboard buffer, and, when the buffer took
// it, into the --record file (keys/key_record.h).
#pragma once

#include <cstdint>

#include "keys/pc_keys.h"

// A typed character (a CP437 code, or a control code such as 13): into the
// keyboard buffer and, if it took it, the record. False when the buffer is full.
bool TypeCharacter(uint8_t code);

// A typed named key: its codes into the keyboard buffer and, if it took
// them, the record. False when the buffer has no room.
bool TypePcKey(PcKey key);
