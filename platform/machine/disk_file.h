// SPDX-License-Identifier: MIT
// The disk-level half of every file Korvane writes: names opened within the
// folder files are confined to, and the safe replacement of a file (a new
// file beside it, put in its place by one rename). The circuit files
// (platform/directory.h) and the outputs (platform/output_file.h) share it.
//
// Names here are as the disk holds them (UTF-8, from the command line or
// the environment), never CP437.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// Opens path, relative to the folder at_fd (AT_FDCWD: the current one) or
// absolute, with flags (O_CLOEXEC is added). Under a confinement
// (DiskConfineTo) an absolute path or one from the current folder resolves
// inside the root as in a chroot, and one from another folder must stay
// beneath that folder. The descriptor, or -1 with errno.
int DiskOpenAt(int at_fd, const std::string& path, int flags, mode_t mode = 0);

// Opens a folder for reading its entries (or, where it may not be read,
// only for reaching into it); "" is the current folder. -1 with errno.
int DiskOpenFolder(int at_fd, const std::string& path);

// Confines every name opened here to the folder root (nullptr lifts it).
// False when root cannot be opened (nothing is confined then).
bool DiskConfineTo(const char* root);

// The status of path, a link followed (within the confinement). False,
// with errno, when there is nothing there.
bool DiskStatFollowing(const std::string& path, struct stat* info);

// Where a replacement goes: the folder, held open, and the name in it;
// whether a file stands there now, and its status.
struct ReplaceTarget {
    int folder_fd = -1;
    std::string name;
    bool exists = false;
    struct stat info {};
    bool name_taken = false;   // something stands at the name as given (a link too)
};

// Finds where a replacement of path goes, looking at each name once: a new
// file, or an existing regular file that someone may write (a file with no
// write bit is write-protected even for root) and that we may write; a
// link is read (never followed twice) and the file it names taken, if that
// is a regular file. False for a dangling link, a link to anything else, a
// FIFO, a device, a socket, a folder, a file that may not be replaced or a
// folder that cannot be opened; target->folder_fd is then closed (-1).
bool FindReplaceTarget(const std::string& path, ReplaceTarget* target);

// Closes the target's folder; harmless when closed.
void EndReplaceTarget(ReplaceTarget* target);

// Creates a new hidden file ".NAME.xxxxxx" (six hexadecimal digits) beside
// the target, open for writing, with the old file's permission bits and
// owner (where we may give it), or what the umask leaves of new_mode for a
// new name. Its name in *temporary; -1 with errno when none can be made.
int CreateFileBeside(const ReplaceTarget& target, std::string* temporary, mode_t new_mode = 0666);

// Puts the written file temporary in the target's place by one rename. An
// existing file is replaced only if the name still holds that very file; a
// new name only if nothing has appeared there meanwhile. False with errno
// otherwise (temporary is then still there).
bool PutInPlace(const ReplaceTarget& target, const std::string& temporary);

// The whole safe write: bytes into a new file beside path, flushed to the
// disk and put in place only when all of it is written. only_new refuses a
// name where anything stands (errno EEXIST). False with errno when anything
// fails or is refused: what stood at path is then untouched and the new
// file removed. A new name gets what the umask leaves of new_mode.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, bool only_new, mode_t new_mode = 0666);

// Whether the folder at path (a link followed) is one that only this user
// may write: owned by the effective user, no write bit for group or others.
enum class FolderPrivacy { Private, NotThere, NotOwned, WritableByOthers };
FolderPrivacy PrivacyOfFolder(const std::string& path);

// Removes the stale temporary files of interrupted circuit saves from the
// folder (a descriptor): regular files named ".NAME.xxxxxx" (six
// hexadecimal digits) where NAME ends in ".KVN" in any case, owned by this
// user, last written more than a minute ago. Nothing else is touched.
void RemoveStaleSaveFiles(int folder_fd);
