// How the hardware jobs open the files they write.
#pragma once

#include <cstdio>
#include <string>

// Opens `path` for writing, made new or emptied ("-": standard output,
// not closed by CloseOutputFile). Null with *why saying why in a few words.
std::FILE* OpenOutputFile(const std::string& path, std::string* why);

// Flushes and closes a file of OpenOutputFile; false when anything written
// could not reach it.
bool CloseOutputFile(std::FILE* file);
