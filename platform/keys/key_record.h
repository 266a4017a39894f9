// SPDX-License-Identifier: MIT
// The keys a person types at the window or the terminal: they go into the
// machine's keyboard buffer, and each key the buffer takes is written to the
// --record file as a key script, the same way for every front-end.
#pragma once

#include <cstdint>
#include <string>

#include "keys/pc_keys.h"

// Opens the --record file: none for "", standard output for "-", else the
// file, by the outputs' writer (platform/output_file.h), each key written
// at once. Standard output is refused when the front-end
// draws on it (screen_on_stdout), since the record would be written over
// the picture. False with the reason ("cannot write the key record FILE:
// why") when it cannot be opened; the front-end then does not start and
// main ends with status 2.
bool KeyRecordOpen(const std::string& path, bool screen_on_stdout, std::string* why);

// Whether the last KeyRecordOpen refused its path. main then tries no
// other front-end: the user asked for a record that cannot be written.
bool KeyRecordRefused();

// Ends the record: the file is closed (standard output only flushed).
// Nothing happens when no record is open.
void KeyRecordClose();

// A typed character (a CP437 code, or a control code such as 13): into the
// keyboard buffer and, if it took it, the record. False when the buffer is full.
bool TypeCharacter(uint8_t code);

// A typed named key: its codes into the keyboard buffer and, if it took
// them, the record. False when the buffer has no room.
bool TypePcKey(PcKey key);
