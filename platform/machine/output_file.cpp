// SPDX-License-Identifier: MIT
// The writer of Korvane's outputs, over the safe replacement of disk_file.
#include "machine/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/disk_file.h"
#include "machine/write_all.h"

struct OutputStream {
    int fd = -1;
    bool standard_output = false;
    int error = 0;   // errno of the first write that failed; 0 while all went well
};

namespace {

constexpr int StandardOutputFd = 1;

// The reason for errno error, in one line.
std::string ReasonOf(int error) {
    if (error == EISDIR) return "it is a folder";
    if (error == EACCES) return "it may not be written";
    if (error == 0) return "the write was cut short";
    return std::strerror(error);
}

// Whether what stands at path, a link followed, is written in place: a
// device or a FIFO. *refused is set for a socket, which cannot be written.
bool IsWrittenInPlace(const std::string& path, bool* refused) {
    struct stat info;
    *refused = false;
    if (!DiskStatFollowing(path, &info)) return false;
    *refused = S_ISSOCK(info.st_mode);
    return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode);
}

// Opens a device or FIFO for writing, without creating or emptying it. -1
// with errno; also when a regular file has taken its place meanwhile
// (EAGAIN: the caller then takes the regular path).
int OpenInPlace(const std::string& path) {
    const int fd = DiskOpenAt(AT_FDCWD, path, O_WRONLY | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) return fd;
    close(fd);
    errno = EAGAIN;
    return -1;
}

// Writes bytes to a device or FIFO at path. False with errno.
bool WriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = OpenInPlace(path);
    if (fd < 0) return false;
    bool written = WriteAll(fd, bytes.data(), bytes.size());
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = written ? 0 : error;
    return written;
}

// Opens a new file beside the regular file (or new name) at path and puts
// it in place at once. -1 with errno.
int OpenReplacingStream(const std::string& path) {
    ReplaceTarget target;
    if (!FindReplaceTarget(path, &target)) return -1;
    std::string temporary;
    int fd = CreateFileBeside(target, &temporary);
    if (fd >= 0 && !PutInPlace(target, temporary)) {
        const int error = errno;
        close(fd);
        unlinkat(target.folder_fd, temporary.c_str(), 0);
        errno = error;
        fd = -1;
    }
    const int error = errno;
    EndReplaceTarget(&target);
    errno = error;
    return fd;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* reason) {
    if (path == "-") {
        std::fflush(stdout);
        if (WriteAll(StandardOutputFd, bytes.data(), bytes.size())) return true;
        *reason = ReasonOf(errno);
        return false;
    }
    bool refused = false;
    if (IsWrittenInPlace(path, &refused)) {
        if (WriteInPlace(path, bytes)) return true;
        if (errno != EAGAIN) {
            *reason = ReasonOf(errno);
            return false;
        }
    }
    if (refused) {
        *reason = "it is a socket";
        return false;
    }
    if (ReplaceWholeFile(path, bytes, false)) return true;
    *reason = ReasonOf(errno);
    return false;
}

OutputStream* OpenOutputStream(const std::string& path, std::string* reason) {
    auto* stream = new OutputStream;
    if (path == "-") {
        std::fflush(stdout);
        stream->fd = StandardOutputFd;
        stream->standard_output = true;
        return stream;
    }
    bool refused = false;
    const bool in_place = IsWrittenInPlace(path, &refused);
    int error = refused ? ENOTSUP : 0;
    if (in_place) {
        stream->fd = OpenInPlace(path);
        if (stream->fd < 0 && errno != EAGAIN) error = errno;
    }
    if (stream->fd < 0 && error == 0) {
        stream->fd = OpenReplacingStream(path);
        if (stream->fd < 0) error = errno;
    }
    if (stream->fd >= 0) return stream;
    *reason = refused ? "it is a socket" : ReasonOf(error);
    delete stream;
    return nullptr;
}

bool WriteOutputStream(OutputStream* stream, std::string_view bytes) {
    if (stream->error != 0) return false;
    if (WriteAll(stream->fd, bytes.data(), bytes.size())) return true;
    stream->error = errno != 0 ? errno : EIO;
    return false;
}

bool OutputStreamIsStandardOutput(const OutputStream* stream) { return stream && stream->standard_output; }

bool CloseOutputStream(OutputStream* stream, std::string* reason) {
    if (!stream) return true;
    int error = stream->error;
    if (!stream->standard_output) {
        if (close(stream->fd) != 0 && error == 0) error = errno;
    }
    delete stream;
    if (error == 0) return true;
    *reason = ReasonOf(error);
    return false;
}
