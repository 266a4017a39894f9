// SPDX-License-Identifier: MIT
// A file's result as bytes, for the pipe from a worker to the check.
#pragma once

#include <string>

#include "check/test_run.h"

// Appends the result of file number index to *bytes as one record.
void PutFileResult(int index, const FileResult& result, std::string* bytes);

// Takes one record from the front of bytes into *index and *result; false
// (bytes kept) when the record is not all there yet.
bool TakeFileResult(std::string* bytes, int* index, FileResult* result);
