// Text that comes from outside (file names, case names, test-file lines)
// made safe to show, and the one place the jobs write an output file.
#pragma once

#include <string>

// The text with every byte that is no printable UTF-8 written as \xNN:
// control characters (C0, DEL and C1), and bytes that form no UTF-8
// character. Safe to write to a terminal and valid UTF-8.
std::string QuoteOutsideText(const std::string& text);

// Writes bytes to the file at path (UTF-8, as the disk names it; "-" is
// standard output) through a new file beside it that is renamed over it
// only when complete, so a failed write leaves any old file as it was.
// False with *reason set when the write failed or was refused.
bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string* reason);
