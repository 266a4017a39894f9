// SPDX-License-Identifier: MIT
// Names opened within the confinement, and the safe replacement of a file,
// over POSIX calls.
#include "machine/disk_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>   // confinement beneath a root (the fuzz build)
#include <sys/syscall.h>
#endif

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "machine/write_all.h"

namespace {

// The folder every name resolves beneath, as a descriptor; -1 for none
// (names resolve as the system resolves them).
int RootFd = -1;

constexpr int LinksFollowedMax = 8;        // a longer chain of links is refused, as a loop would be
constexpr int TemporarySuffixDigits = 6;   // ".xxxxxx" behind the name of a file being written
constexpr time_t StaleAfter_s = 60;        // a temporary file untouched this long belongs to no running save

// Splits a path at its last "/" into its folder ("" for the current
// one, "/" for the root) and the name in it.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A regular file Korvane may replace: one that someone may write (a file
// with no write bit is write-protected even for root) and that we may write.
bool MayReplace(const ReplaceTarget& target) {
    if ((target.info.st_mode & 0222) == 0) return false;
    return faccessat(target.folder_fd, target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// The new file takes the old one's owner (where we may give it) and
// permission bits; a new name gets what the umask leaves of new_mode.
bool TakeOwnerAndPermissions(int fd, const ReplaceTarget& target, mode_t new_mode) {
    if (!target.exists) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, new_mode & ~mask) == 0;
    }
    if (target.info.st_uid != geteuid() || target.info.st_gid != getegid())
        if (fchown(fd, target.info.st_uid, target.info.st_gid) != 0) {
            // Not ours to give: the new file stays ours, with the same bits.
        }
    return fchmod(fd, target.info.st_mode & 07777) == 0;
}

// Whether name is one of the temporary files of a circuit save:
// ".NAME.KVN.xxxxxx", the extension in any case, six hexadecimal digits.
bool IsSaveTemporaryName(const char* name) {
    const size_t length = std::strlen(name);
    const size_t suffix = 1 + TemporarySuffixDigits;
    if (name[0] != '.' || length < 1 + 4 + suffix + 1) return false;
    const char* dot = name + length - suffix;
    if (*dot != '.') return false;
    for (int i = 1; i <= TemporarySuffixDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(dot[i])) || std::isupper(static_cast<unsigned char>(dot[i])))
            return false;
    return strncasecmp(dot - 4, ".KVN", 4) == 0 && dot - 4 > name + 1;
}

}  // namespace

int DiskOpenAt(int at_fd, const std::string& path, int flags, mode_t mode) {
    if (RootFd < 0) return openat(at_fd, path.c_str(), flags | O_CLOEXEC, mode);
#if defined(__linux__)
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? mode : 0;
    const bool from_root = at_fd == AT_FDCWD || (!path.empty() && path[0] == '/');
    how.resolve = from_root ? RESOLVE_IN_ROOT : RESOLVE_BENEATH;
    for (;;) {
        const long fd = syscall(SYS_openat2, from_root ? RootFd : at_fd, path.c_str(), &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN) return static_cast<int>(fd);
    }
#else
    errno = ENOSYS;   // no root can be kept without openat2 (DiskConfineTo refuses)
    return -1;
#endif
}

int DiskOpenFolder(int at_fd, const std::string& path) {
    const int fd = DiskOpenAt(at_fd, path.empty() ? "." : path, O_RDONLY | O_DIRECTORY);
    if (fd >= 0 || errno != EACCES) return fd;
    return DiskOpenAt(at_fd, path.empty() ? "." : path, O_PATH | O_DIRECTORY);
}

bool DiskConfineTo(const char* root) {
    if (RootFd >= 0) close(RootFd);
    RootFd = -1;
    if (!root) return true;
#if defined(__linux__)
    RootFd = open(root, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return RootFd >= 0;
}

bool DiskStatFollowing(const std::string& path, struct stat* info) {
    const int fd = DiskOpenAt(AT_FDCWD, path, O_PATH);
    if (fd < 0) return false;
    const bool known = fstat(fd, info) == 0;
    close(fd);
    return known;
}

bool FindReplaceTarget(const std::string& path, ReplaceTarget* target) {
    std::string next = path;
    int at_fd = AT_FDCWD;
    for (int links = 0; links <= LinksFollowedMax; ++links) {
        std::string folder;
        SplitPath(next, &folder, &target->name);
        target->folder_fd = DiskOpenFolder(at_fd, folder);
        if (at_fd != AT_FDCWD) close(at_fd);
        at_fd = AT_FDCWD;
        if (target->folder_fd < 0) return false;
        const std::string& name = target->name;
        if (name.empty() || name == "." || name == "..") {
            errno = EISDIR;
            break;
        }
        if (fstatat(target->folder_fd, name.c_str(), &target->info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && links == 0) return true;   // a new file (not the end of a dangling link)
            break;
        }
        target->exists = true;
        if (links == 0) target->name_taken = true;
        if (S_ISREG(target->info.st_mode)) {
            if (MayReplace(*target)) return true;
            errno = EACCES;
            break;
        }
        if (!S_ISLNK(target->info.st_mode)) {
            errno = S_ISDIR(target->info.st_mode) ? EISDIR : EINVAL;
            break;
        }
        char link[PATH_MAX + 1];
        const ssize_t length = readlinkat(target->folder_fd, name.c_str(), link, PATH_MAX);
        if (length <= 0) break;
        next.assign(link, static_cast<size_t>(length));
        at_fd = target->folder_fd;   // a relative link is read from the link's folder
        target->folder_fd = -1;
        target->exists = false;
        if (links == LinksFollowedMax) errno = ELOOP;
    }
    const int error = errno;
    if (at_fd != AT_FDCWD) close(at_fd);   // the chain of links was too long
    EndReplaceTarget(target);
    errno = error;
    return false;
}

void EndReplaceTarget(ReplaceTarget* target) {
    if (target->folder_fd >= 0) close(target->folder_fd);
    target->folder_fd = -1;
}

int CreateFileBeside(const ReplaceTarget& target, std::string* temporary, mode_t new_mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned random = 0;
        if (getentropy(&random, sizeof random) != 0) random ^= static_cast<unsigned>(getpid() * 7919 + attempt);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x", random & 0xFFFFFF);
        *temporary = "." + target.name + suffix;
        const int fd = openat(target.folder_fd, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        if (TakeOwnerAndPermissions(fd, target, new_mode)) return fd;
        const int error = errno;
        close(fd);
        unlinkat(target.folder_fd, temporary->c_str(), 0);
        errno = error;
        return -1;
    }
    return -1;
}

bool PutInPlace(const ReplaceTarget& target, const std::string& temporary) {
    const char* name = target.name.c_str();
    struct stat now;
    if (!target.exists) {
#if defined(RENAME_NOREPLACE)
        if (renameat2(target.folder_fd, temporary.c_str(), target.folder_fd, name, RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL) return false;   // EINVAL: a file system without it
#endif
        if (fstatat(target.folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return false;
        }
        return renameat(target.folder_fd, temporary.c_str(), target.folder_fd, name) == 0;
    }
    if (fstatat(target.folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != target.info.st_dev ||
        now.st_ino != target.info.st_ino) {
        errno = EEXIST;   // something else stands there now
        return false;
    }
    return renameat(target.folder_fd, temporary.c_str(), target.folder_fd, name) == 0;
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, bool only_new, mode_t new_mode) {
    ReplaceTarget target;
    const bool found = FindReplaceTarget(path, &target);
    if (only_new && target.name_taken) {
        EndReplaceTarget(&target);
        errno = EEXIST;
        return false;
    }
    if (!found) return false;
    std::string temporary;
    const int fd = CreateFileBeside(target, &temporary, new_mode);
    bool placed = false;
    int error = errno;   // why it failed, kept past the cleaning up
    if (fd >= 0) {
        bool written = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
        if (!written) error = errno;
        if (close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        placed = written && PutInPlace(target, temporary);
        if (written && !placed) error = errno;
        if (placed)
            fsync(target.folder_fd);   // the new entry to the disk; a failure here leaves the file in place
        else
            unlinkat(target.folder_fd, temporary.c_str(), 0);
    }
    if (!only_new) RemoveStaleSaveFiles(target.folder_fd);
    EndReplaceTarget(&target);
    errno = error;
    return placed;
}

void RemoveStaleSaveFiles(int folder_fd) {
    const int fd = DiskOpenAt(folder_fd, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return;
    }
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        if (!IsSaveTemporaryName(entry->d_name)) continue;
        struct stat info;
        if (fstatat(dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || now - info.st_mtime <= StaleAfter_s) continue;
        unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}

FolderPrivacy PrivacyOfFolder(const std::string& path) {
    struct stat info;
    if (!DiskStatFollowing(path, &info) || !S_ISDIR(info.st_mode)) return FolderPrivacy::NotThere;
    if (info.st_uid != geteuid()) return FolderPrivacy::NotOwned;
    if (info.st_mode & 022) return FolderPrivacy::WritableByOthers;
    return FolderPrivacy::Private;
}
