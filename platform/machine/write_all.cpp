// SPDX-License-Identifier: MIT
// Writing a whole buffer to a file descriptor.
#include "machine/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const void* bytes, size_t length) {
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t put = write(fd, next, length);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        next += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}
