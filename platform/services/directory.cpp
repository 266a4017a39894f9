// The directory search, the block reader and the safe file replacement,
// over POSIX calls.
#include "services/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/openat2.h>   // confinement beneath a root (the fuzz build)
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/cp437.h"
#include "machine/write_all.h"

namespace {

// The folder every name resolves beneath, as a descriptor; -1 for none
// (names resolve as the system resolves them).
int RootFd = -1;

// Opens path, relative to the folder at_fd (AT_FDCWD: the current one) or
// absolute, with flags. Under a root, an absolute path or one from the
// current folder resolves inside the root as in a chroot, and one from
// another folder must stay beneath that folder; nothing outside is opened.
int OpenAt(int at_fd, const std::string& path, int flags, mode_t mode = 0) {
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
    errno = ENOSYS;   // no root can be kept without openat2 (ConfineFilesTo refuses)
    return -1;
#endif
}

// Opens a folder for reading its entries (or, where it may not be read,
// only for reaching into it).
int OpenFolder(int at_fd, const std::string& path) {
    const int fd = OpenAt(at_fd, path.empty() ? "." : path, O_RDONLY | O_DIRECTORY);
    if (fd >= 0 || errno != EACCES) return fd;
    return OpenAt(at_fd, path.empty() ? "." : path, O_PATH | O_DIRECTORY);
}

// The status of name in the folder dir_fd, a link followed (under a root,
// only to what lies beneath the folder). False when there is none.
bool StatFollowing(int dir_fd, const char* name, struct stat* info) {
    if (RootFd < 0) return fstatat(dir_fd, name, info, 0) == 0;
    const int fd = OpenAt(dir_fd, name, O_PATH);
    if (fd < 0) return false;
    const bool known = fstat(fd, info) == 0;
    close(fd);
    return known;
}

// The disk (UTF-8) form of a CP437 name: ASCII stays, every other code
// becomes the UTF-8 of its character.
std::string DiskName(const char* cp437) {
    std::string out;
    for (const char* at = cp437; *at; ++at) {
        const uint8_t code = static_cast<uint8_t>(*at);
        if (code >= 32 && code < 128)
            out.push_back(static_cast<char>(code));
        else
            AppendCp437AsUtf8(&out, code);
    }
    return out;
}

// The CP437 form of a disk name, cut to capacity - 1 characters; "?" for
// what CP437 cannot show and for codes the console would act on.
void ProgramName(const char* disk, char* out, size_t capacity) {
    size_t at = 0, length = 0;
    while (disk[at] && length + 1 < capacity) {
        uint8_t code = UnicodeToCp437(NextUtf8CodePoint(disk, &at));
        if (code < 32) code = '?';
        out[length++] = static_cast<char>(code);
    }
    out[length] = '\0';
}

// Copies at most max characters of text into out (max + 1 bytes), ended.
void CopyCut(char* out, const char* text, size_t max) {
    const size_t length = strnlen(text, max);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// An ordinary file of the folder dir_fd: a regular file (a link is
// followed) whose name does not begin with a point.
bool IsOrdinaryFile(int dir_fd, const char* disk_name) {
    if (disk_name[0] == '.') return false;
    struct stat info;
    return StatFollowing(dir_fd, disk_name, &info) && S_ISREG(info.st_mode);
}

}  // namespace

bool MatchesNamePattern(const char* pattern, const char* name) {
    // Greedy match with one point of return for the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == '?' || FoldCase(*pattern) == FoldCase(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

int FindFirstFile(const char* pattern, DirectorySearch* search) {
    const char* slash = std::strrchr(pattern, '/');
    const size_t folder_length = slash ? static_cast<size_t>(slash - pattern) + 1 : 0;
    CopyCut(search->Folder, pattern, std::min(folder_length, static_cast<size_t>(SearchPatternMax)));
    CopyCut(search->Pattern, pattern + folder_length, SearchPatternMax);
    search->Name[0] = '\0';
    const int folder = OpenAt(AT_FDCWD, folder_length ? DiskName(search->Folder) : ".", O_RDONLY | O_DIRECTORY);
    search->Handle = folder >= 0 ? fdopendir(folder) : nullptr;
    if (folder >= 0 && !search->Handle) close(folder);
    return FindNextFile(search);
}

int FindNextFile(DirectorySearch* search) {
    DIR* directory = static_cast<DIR*>(search->Handle);
    if (!directory) return 1;
    while (const dirent* entry = readdir(directory)) {
        char name[NAME_MAX * 2 + 2];   // no longer than the UTF-8 it came from
        ProgramName(entry->d_name, name, sizeof name);
        if (!MatchesNamePattern(search->Pattern, name) || !IsOrdinaryFile(dirfd(directory), entry->d_name)) continue;
        CopyCut(search->Name, (std::string(search->Folder) + name).c_str(), FoundNameMax);
        return 0;
    }
    EndFileSearch(search);
    return 1;
}

void EndFileSearch(DirectorySearch* search) {
    if (search->Handle) closedir(static_cast<DIR*>(search->Handle));
    search->Handle = nullptr;
}

bool OpenFileReader(const char* name, FileReader* reader) {
    reader->Descriptor = OpenAt(AT_FDCWD, DiskName(name), O_RDONLY);
    return reader->Descriptor >= 0;
}

long ReadFileBlock(FileReader* reader, uint8_t* buffer, long capacity) {
    for (;;) {
        const ssize_t got = read(reader->Descriptor, buffer, static_cast<size_t>(capacity));
        if (got >= 0) return static_cast<long>(got);
        if (errno != EINTR) return -1;
    }
}

void CloseFileReader(FileReader* reader) {
    if (reader->Descriptor >= 0) close(reader->Descriptor);
    reader->Descriptor = -1;
}

namespace {

constexpr int LinksFollowedMax = 8;   // a longer chain of links is refused, as a loop would be

// Splits a path at its last "/" into its folder ("" for the current
// one, "/" for the root) and the name in it.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a save goes: the folder, held open, and the name in it; whether a
// file stands there now, and its status.
struct SaveTarget {
    int folder_fd = -1;
    std::string name;
    bool exists = false;
    struct stat info {};
    bool name_taken = false;   // something stands at the name as given (a link too)
};

// A regular file Korvane may replace: one that someone may write (a file
// with no write bit is write-protected even for root) and that we may write.
bool MayReplace(const SaveTarget& target) {
    if ((target.info.st_mode & 0222) == 0) return false;
    return faccessat(target.folder_fd, target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Finds where a save of path goes, looking at each name once: a new file,
// or an existing regular file; a link is read (never followed twice) and
// the file it names taken, if that is a regular file. False for a
// dangling link, a link to anything else, a FIFO, a device, a socket, a
// folder, a file that may not be replaced or a folder that cannot be
// opened; target->folder_fd is then closed.
bool FindSaveTarget(const std::string& path, SaveTarget* target) {
    std::string next = path;
    int at_fd = AT_FDCWD;
    for (int links = 0; links <= LinksFollowedMax; ++links) {
        std::string folder;
        SplitPath(next, &folder, &target->name);
        target->folder_fd = OpenFolder(at_fd, folder);
        if (at_fd != AT_FDCWD) close(at_fd);
        at_fd = AT_FDCWD;
        if (target->folder_fd < 0) return false;
        const std::string& name = target->name;
        if (name.empty() || name == "." || name == "..") break;
        if (fstatat(target->folder_fd, name.c_str(), &target->info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && links == 0) return true;   // a new file (not the end of a dangling link)
            break;
        }
        target->exists = true;
        if (links == 0) target->name_taken = true;
        if (S_ISREG(target->info.st_mode)) {
            if (MayReplace(*target)) return true;
            break;
        }
        if (!S_ISLNK(target->info.st_mode)) break;
        char link[PATH_MAX + 1];
        const ssize_t length = readlinkat(target->folder_fd, name.c_str(), link, PATH_MAX);
        if (length <= 0) break;
        next.assign(link, static_cast<size_t>(length));
        at_fd = target->folder_fd;   // a relative link is read from the link's folder
        target->folder_fd = -1;
        target->exists = false;
    }
    if (at_fd != AT_FDCWD) close(at_fd);   // the chain of links was too long
    if (target->folder_fd >= 0) close(target->folder_fd);
    target->folder_fd = -1;
    return false;
}

// Creates a new hidden file beside the target, open for writing; its
// name in *temporary. -1 when none can be made.
int CreateTemporaryFile(const SaveTarget& target, std::string* temporary) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned random = 0;
        if (getentropy(&random, sizeof random) != 0) random ^= static_cast<unsigned>(getpid() * 7919 + attempt);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%06x", random & 0xFFFFFF);
        *temporary = "." + target.name + suffix;
        const int fd = openat(target.folder_fd, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The new file takes the old one's owner (where we may give it) and
// permission bits; a new name gets what the umask leaves of 0666.
bool TakeOwnerAndPermissions(int fd, const SaveTarget& target) {
    if (!target.exists) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    if (target.info.st_uid != geteuid() || target.info.st_gid != getegid())
        if (fchown(fd, target.info.st_uid, target.info.st_gid) != 0) {
            // Not ours to give: the new file stays ours, with the same bits.
        }
    return fchmod(fd, target.info.st_mode & 07777) == 0;
}

// Puts the written temporary file in the target's place. An existing
// file is replaced only if the name still holds that very file; a new
// name only if nothing has appeared there meanwhile.
bool PutInPlace(const SaveTarget& target, const std::string& temporary) {
    const char* name = target.name.c_str();
    if (!target.exists) {
        struct stat now;
#if defined(RENAME_NOREPLACE)
        if (renameat2(target.folder_fd, temporary.c_str(), target.folder_fd, name, RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL) return false;   // EINVAL: a file system without it
#endif
        if (fstatat(target.folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) == 0) return false;
        return renameat(target.folder_fd, temporary.c_str(), target.folder_fd, name) == 0;
    }
    struct stat now;
    if (fstatat(target.folder_fd, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != target.info.st_dev ||
        now.st_ino != target.info.st_ino)
        return false;
    return renameat(target.folder_fd, temporary.c_str(), target.folder_fd, name) == 0;
}

}  // namespace

bool ConfineFilesTo(const char* root) {
    if (RootFd >= 0) close(RootFd);
    RootFd = -1;
    if (!root) return true;
#if defined(__linux__)
    RootFd = open(root, O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return RootFd >= 0;
}

namespace {

// The safe write of ReplaceFileWith and CreateFileWith; only_new refuses a
// name where anything stands (errno EEXIST).
bool WriteFileSafely(const std::string& disk_name, const uint8_t* bytes, long length, bool only_new) {
    SaveTarget target;
    const bool found = FindSaveTarget(disk_name, &target);
    if (only_new && target.name_taken) {
        if (found) close(target.folder_fd);
        errno = EEXIST;
        return false;
    }
    if (!found) return false;
    std::string temporary;
    const int fd = CreateTemporaryFile(target, &temporary);
    bool placed = false;
    int error = errno;   // why it failed, kept past the cleaning up
    if (fd >= 0) {
        bool written = TakeOwnerAndPermissions(fd, target) && WriteAll(fd, bytes, static_cast<size_t>(length)) && fsync(fd) == 0;
        written = close(fd) == 0 && written;
        placed = written && PutInPlace(target, temporary);
        error = errno;
        if (placed)
            fsync(target.folder_fd);   // the new entry to the disk; a failure here leaves the file in place
        else
            unlinkat(target.folder_fd, temporary.c_str(), 0);
    }
    close(target.folder_fd);
    errno = error;
    return placed;
}

}  // namespace

bool ReplaceFileWith(const char* name, const uint8_t* bytes, long length) {
    return WriteFileSafely(DiskName(name), bytes, length, false);
}

bool CreateFileWith(const char* disk_name, const uint8_t* bytes, long length) {
    return WriteFileSafely(disk_name, bytes, length, true);
}

bool MakeFolders(const char* disk_path) {
    const std::string disk = disk_path;
    int at_fd = OpenFolder(AT_FDCWD, !disk.empty() && disk[0] == '/' ? "/" : ".");
    size_t from = 0;
    while (at_fd >= 0 && from < disk.size()) {
        size_t to = disk.find('/', from);
        if (to == std::string::npos) to = disk.size();
        const std::string part = disk.substr(from, to - from);
        from = to + 1;
        if (part.empty() || part == ".") continue;
        if (mkdirat(at_fd, part.c_str(), 0700) != 0 && errno != EEXIST) {
            close(at_fd);
            return false;
        }
        const int inner = OpenFolder(at_fd, part);
        close(at_fd);
        at_fd = inner;
    }
    if (at_fd < 0) return false;
    close(at_fd);
    return true;
}
