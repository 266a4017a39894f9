// SPDX-License-Identifier: MIT
// The --record file: each key a person types that the machine's keyboard
// buffer takes (keys/typing.h), written as a key script, the same way for
// every front-end.
#pragma once

#include <cstdint>
#include <string>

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

// Writes one key the keyboard buffer took to the record as the key script
// writes it (extended: a scan code after a 0), flushed at once so that a
// session that ends abruptly keeps every key. Nothing when no record is open.
void RecordKey(uint8_t code, bool extended);
