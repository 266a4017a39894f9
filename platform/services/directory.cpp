// SPDX-License-Identifier: MIT
// The directory search, the block reader and the safe file replacement,
// over POSIX calls.
#include "services/directory.h"

#include <dirent.h>
#include <locale.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "machine/cp437.h"
#include "machine/disk_file.h"

namespace {

// The status of name in the folder dir_fd, a link followed (under a root,
// only to what lies beneath the folder). False when there is none.
bool StatFollowing(int dir_fd, const char* name, struct stat* info) {
    const int fd = DiskOpenAt(dir_fd, name, O_PATH);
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

// The bytes of a whole file, as the disk-level writer takes them.
std::string_view Bytes(const uint8_t* bytes, long length) {
    return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)};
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

namespace {

// The names a search found, as the disk holds them, in the order they are
// reported, and the next to report.
struct FoundFiles {
    std::vector<std::string> names;
    size_t next = 0;
};

// Whether disk name a sorts before b as `ls` sorts them: by the collation
// of the user's locale (LC_ALL, LC_COLLATE or LANG; byte order in C and
// C.UTF-8), byte order breaking ties.
bool SortsBefore(const std::string& a, const std::string& b) {
    static const locale_t collation = newlocale(LC_COLLATE_MASK, "", static_cast<locale_t>(0));
    const int order = collation ? strcoll_l(a.c_str(), b.c_str(), collation) : 0;
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

int FindFirstFile(const char* pattern, DirectorySearch* search) {
    const char* slash = std::strrchr(pattern, '/');
    const size_t folder_length = slash ? static_cast<size_t>(slash - pattern) + 1 : 0;
    CopyCut(search->Folder, pattern, std::min(folder_length, static_cast<size_t>(SearchPatternMax)));
    CopyCut(search->Pattern, pattern + folder_length, SearchPatternMax);
    search->Name[0] = '\0';
    search->Handle = nullptr;
    const int folder = DiskOpenAt(AT_FDCWD, folder_length ? DiskName(search->Folder) : ".", O_RDONLY | O_DIRECTORY);
    if (folder >= 0) RemoveStaleSaveFiles(folder);   // what interrupted saves left there
    DIR* directory = folder >= 0 ? fdopendir(folder) : nullptr;
    if (folder >= 0 && !directory) close(folder);
    if (!directory) return 1;
    auto* found = new FoundFiles;
    while (const dirent* entry = readdir(directory)) {
        char name[NAME_MAX * 2 + 2];   // no longer than the UTF-8 it came from
        ProgramName(entry->d_name, name, sizeof name);
        if (MatchesNamePattern(search->Pattern, name) && IsOrdinaryFile(dirfd(directory), entry->d_name))
            found->names.push_back(entry->d_name);
    }
    closedir(directory);
    std::sort(found->names.begin(), found->names.end(), SortsBefore);
    search->Handle = found;
    return FindNextFile(search);
}

int FindNextFile(DirectorySearch* search) {
    auto* found = static_cast<FoundFiles*>(search->Handle);
    if (!found) return 1;
    if (found->next < found->names.size()) {
        char name[NAME_MAX * 2 + 2];
        ProgramName(found->names[found->next++].c_str(), name, sizeof name);
        CopyCut(search->Name, (std::string(search->Folder) + name).c_str(), FoundNameMax);
        return 0;
    }
    EndFileSearch(search);
    return 1;
}

void EndFileSearch(DirectorySearch* search) {
    delete static_cast<FoundFiles*>(search->Handle);
    search->Handle = nullptr;
}

bool OpenFileReader(const char* name, FileReader* reader) { return OpenDiskFileReader(DiskName(name).c_str(), reader); }

bool OpenDiskFileReader(const char* disk_name, FileReader* reader) {
    reader->Descriptor = DiskOpenAt(AT_FDCWD, disk_name, O_RDONLY);
    return reader->Descriptor >= 0;
}

bool OpenRegularFileReader(const char* disk_name, FileReader* reader, std::string* why) {
    std::string reason;
    reader->Descriptor = DiskOpenAt(AT_FDCWD, disk_name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat info;
    if (reader->Descriptor < 0 || fstat(reader->Descriptor, &info) != 0) reason = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) reason = "not a regular file";
    else if (fcntl(reader->Descriptor, F_SETFL, fcntl(reader->Descriptor, F_GETFL) & ~O_NONBLOCK) != 0) reason = std::strerror(errno);
    if (reason.empty()) return true;
    CloseFileReader(reader);
    if (why) *why = reason;
    return false;
}

bool ReadRegularFile(const char* disk_name, long limit, std::string* text, std::string* why) {
    FileReader reader;
    if (!OpenRegularFileReader(disk_name, &reader, why)) return false;
    std::vector<uint8_t> block(1 << 16);
    text->clear();
    long got = 0;
    while (static_cast<long>(text->size()) <= limit &&
           (got = ReadFileBlock(&reader, block.data(), static_cast<long>(block.size()))) > 0)
        text->append(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(got));
    if (got < 0) *why = std::strerror(errno);
    CloseFileReader(&reader);
    if (got >= 0 && static_cast<long>(text->size()) > limit)
        *why = std::string("larger than ") + std::to_string(limit >> 20) + " MB";
    return got >= 0 && static_cast<long>(text->size()) <= limit;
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

bool ConfineFilesTo(const char* root) { return DiskConfineTo(root); }

bool ReplaceFileWith(const char* name, const uint8_t* bytes, long length) {
    return ReplaceWholeFile(DiskName(name), Bytes(bytes, length), false);
}

bool CreateFileWith(const char* disk_name, const uint8_t* bytes, long length) {
    return ReplaceWholeFile(disk_name, Bytes(bytes, length), true, 0600);
}

int FolderPrivacyOf(const char* disk_path) {
    switch (PrivacyOfFolder(disk_path)) {
    case FolderPrivacy::Private: return 0;
    case FolderPrivacy::NotThere: return 1;
    case FolderPrivacy::NotOwned: return 2;
    case FolderPrivacy::WritableByOthers: return 3;
    }
    return 1;
}

bool MakeFolders(const char* disk_path) {
    const std::string disk = disk_path;
    int at_fd = DiskOpenFolder(AT_FDCWD, !disk.empty() && disk[0] == '/' ? "/" : ".");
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
        const int inner = DiskOpenFolder(at_fd, part);
        close(at_fd);
        at_fd = inner;
    }
    if (at_fd < 0) return false;
    close(at_fd);
    return true;
}
