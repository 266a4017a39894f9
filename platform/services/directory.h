// SPDX-License-Identifier: MIT
// The directory and the files in it, as the circuit files need them: a
// search of the current directory by name pattern, a reader of a file in
// blocks, and the safe replacement of a file.
//
// Names are CP437 text, as the program types and shows them. On disk they
// are UTF-8: the services here convert in both directions, so a name typed
// with a CP437 letter is stored as that letter, and a disk name shows as
// CP437 (a character CP437 lacks, or a byte that is no UTF-8, shows as "?").
#pragma once

#include <cstdint>
#include <string>

// Longest name a search reports, in CP437 characters; longer disk names
// are found and matched in full but reported cut to this length.
constexpr int FoundNameMax = 255;
constexpr int SearchPatternMax = 255;   // room for a path named on the command line

// One directory search. Name holds the file found while the last
// FindFirstFile / FindNextFile returned 0, behind the folder part of the
// pattern (if it had one).
struct DirectorySearch {
    char Name[FoundNameMax + 1];          // CP437, as the directory holds it
    char Folder[SearchPatternMax + 1];    // the pattern up to its last "/", that included; "" for none
    char Pattern[SearchPatternMax + 1];   // CP437, the part after the folder
    void* Handle;                         // the names found, sorted; nullptr when ended
};

// True when name matches pattern: "*" matches any run of characters,
// "?" any one character, and ASCII letters match in either case.
bool MatchesNamePattern(const char* pattern, const char* name);

// Starts a search of the current directory (or of the folder the pattern names
// before its last "/") for ordinary files (regular files, or links to them,
// whose names do not begin with a point) whose names match the rest of the
// pattern; a found name keeps the folder in front. The names come in the
// order `ls` lists them: by the collation of the user's locale (LC_ALL,
// LC_COLLATE, LANG; byte order in C and C.UTF-8), equal ones in byte order.
// Returns 0 with the first name in search->Name, or 1 when there is none
// (the search has then ended). The folder's stale temporary files of
// interrupted saves are removed first (RemoveStaleSaveFiles in
// machine/disk_file.h).
int FindFirstFile(const char* pattern, DirectorySearch* search);
// Continues the search: 0 with the next name, or 1 (and the search ended)
// when no further file matches.
int FindNextFile(DirectorySearch* search);
// Ends a search before it has run out; harmless on an ended search.
void EndFileSearch(DirectorySearch* search);

// A file open for reading.
struct FileReader {
    int Descriptor;   // -1 when not open
};

// Opens the file name (CP437) for reading. False (errno set) when it
// cannot be opened.
bool OpenFileReader(const char* name, FileReader* reader);
// Opens the file for reading by its name as the disk holds it (UTF-8 or
// any bytes, as the command line gave it), not CP437. False (errno set)
// when it cannot be opened.
bool OpenDiskFileReader(const char* disk_name, FileReader* reader);
// Opens the file by its name as the disk holds it, as OpenDiskFileReader
// does, only when it is a regular file (a link to one is followed): a
// FIFO, a device, a socket or a folder is refused before anything is read,
// and the open waits for no FIFO's writer nor takes a terminal. False when
// it cannot be opened or is no regular file; *why, when given, then says
// which ("not a regular file", or the system's reason).
bool OpenRegularFileReader(const char* disk_name, FileReader* reader, std::string* why = nullptr);
// Reads the whole regular file at disk_name (as OpenRegularFileReader
// opens it) into *text, reading no more than limit bytes and one more, so
// that a file too large is told without reading it all. False with *why
// ("not a regular file", "larger than N MB" for limit N MB, or the
// system's reason) when it cannot be read whole.
bool ReadRegularFile(const char* disk_name, long limit, std::string* text, std::string* why);
// Reads up to capacity bytes into buffer: the number read, 0 at the end
// of the file, -1 on a read error (a directory, a device that fails).
long ReadFileBlock(FileReader* reader, uint8_t* buffer, long capacity);
void CloseFileReader(FileReader* reader);

// Replaces the file name by the length bytes: writes them to a new hidden
// file in the folder of the file it replaces, flushes it to the disk and
// renames it over that file, within that folder, only when all of it is
// written. Writes only a new file or over an existing regular file that
// someone may write (a file with no write bit set is write-protected even
// for root) and that we may write; through a link, the regular file the
// link names, and the link stays. A dangling link, a link to anything but a
// regular file, a FIFO, a device, a socket or a folder is refused. Each
// name is looked at once, through its folder held open, and the rename goes
// ahead only if the name still holds what was checked, so no other process
// can slip something in between. The new file keeps the old one's
// permission bits (and owner, where we may give it). False when anything
// fails or is refused: the old file is then untouched and the new file
// removed. The folder's stale temporary files of interrupted saves are
// removed after (RemoveStaleSaveFiles).
bool ReplaceFileWith(const char* name, const uint8_t* bytes, long length);

// Writes a new file with the length bytes, by the same safe write as
// ReplaceFileWith, but never over anything: false with errno EEXIST when
// something stands at the name already (or appears there meanwhile). The
// file is private: only its owner may read or write it (0600).
// disk_name is the name as the disk holds it (UTF-8, from the
// environment), not CP437.
bool CreateFileWith(const char* disk_name, const uint8_t* bytes, long length);

// Whether only this user may write in the folder disk_path (a link is
// followed): 0 when it is the user's own and no one else may write it;
// 1 when it is not there, 2 when another user owns it, 3 when its group
// or others may write it.
int FolderPrivacyOf(const char* disk_path);

// Creates the folder disk_path (as the disk holds it, not CP437) and every
// folder above it that is missing (mode 0700, as the umask allows). True
// when it stands as a folder afterwards.
bool MakeFolders(const char* disk_path);

// Confines every name the services here open, create or search to the
// folder root: absolute names and ".." resolve inside it, as in a chroot,
// and a link cannot lead out of it. nullptr lifts the confinement. False
// when root cannot be opened (nothing is confined then).
bool ConfineFilesTo(const char* root);
