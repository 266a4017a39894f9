// SPDX-License-Identifier: MIT
// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

// Writes all `length` bytes to the descriptor, writing again after a short
// write and after a signal (EINTR). Returns false when a write fails or
// puts nothing; the bytes up to there have been written.
bool WriteAll(int fd, const void* bytes, size_t length);
