// The directory search, the block reader and the safe file replacement,
// over POSIX calls.
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/write_all.h"

namespace {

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

// An ordinary file: a regular file (a link is followed) whose name does
// not begin with a point.
bool IsOrdinaryFile(const char* disk_name) {
    const char* slash = std::strrchr(disk_name, '/');
    if ((slash ? slash[1] : disk_name[0]) == '.') return false;
    struct stat info;
    return stat(disk_name, &info) == 0 && S_ISREG(info.st_mode);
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
    search->Handle = opendir(folder_length ? DiskName(search->Folder).c_str() : ".");
    return FindNextFile(search);
}

int FindNextFile(DirectorySearch* search) {
    DIR* directory = static_cast<DIR*>(search->Handle);
    if (!directory) return 1;
    const std::string folder = DiskName(search->Folder);
    while (const dirent* entry = readdir(directory)) {
        char name[NAME_MAX * 2 + 2];   // no longer than the UTF-8 it came from
        ProgramName(entry->d_name, name, sizeof name);
        if (!MatchesNamePattern(search->Pattern, name) || !IsOrdinaryFile((folder + entry->d_name).c_str())) continue;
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
    reader->Descriptor = open(DiskName(name).c_str(), O_RDONLY | O_CLOEXEC);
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

// The file a save replaces: the name itself, or the file a link names.
std::string ReplacementTarget(const std::string& disk_name) {
    struct stat info;
    if (lstat(disk_name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return disk_name;
    char* real = realpath(disk_name.c_str(), nullptr);
    if (!real) return disk_name;   // a dangling link: replaced as a name
    std::string target = real;
    std::free(real);
    return target;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of the new file: those of the file it replaces, or
// what the umask leaves of 0666. False when the old file may not be
// written.
bool PermissionsFor(const std::string& target, mode_t* mode) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        if (access(target.c_str(), W_OK) != 0) return false;
        *mode = info.st_mode & 07777;
        return true;
    }
    const mode_t mask = umask(0);
    umask(mask);
    *mode = 0666 & ~mask;
    return true;
}

// Flushes the directory entry of a rename; a failure here leaves the new
// file in place, so it is not reported.
void FlushDirectory(const std::string& directory) {
    const int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

}  // namespace

bool ReplaceFileWith(const char* name, const uint8_t* bytes, long length) {
    const std::string target = ReplacementTarget(DiskName(name));
    mode_t mode;
    if (!PermissionsFor(target, &mode)) return false;
    const std::string directory = DirectoryOf(target);
    const size_t slash = target.rfind('/');
    std::string temporary = directory + "/." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    bool written = fchmod(descriptor, mode) == 0 && WriteAll(descriptor, bytes, length) && fsync(descriptor) == 0;
    written = (close(descriptor) == 0) && written;
    if (written && rename(temporary.c_str(), target.c_str()) == 0) {
        FlushDirectory(directory);
        return true;
    }
    unlink(temporary.c_str());
    return false;
}
