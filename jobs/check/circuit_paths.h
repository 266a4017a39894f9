// SPDX-License-Identifier: MIT
// The circuit files a check covers: each path named, as given, or for a
// folder every circuit file under it, sorted by name; every other path
// under a folder is listed with the reason it was not checked.
#pragma once

#include <string>
#include <vector>

#include "check/report.h"

// A circuit file found, or a folder that could not be read (error set:
// that folder's result, instead of a check).
struct FoundFile {
    std::string path;
    std::string error;   // "" for a file to check
    std::string note;    // "a symbolic link to TARGET, followed" for a link followed
};

// The deepest folder searched (the named folder is depth 1) and the
// longest path a file may have to be opened.
constexpr int FolderDepthMax = 256;
constexpr size_t PathBytesMax = 4095;

// Appends to *files the circuit files of path: path itself when it is no
// folder (a missing file is checked, and fails, like any other; a link to
// a file is an entry with an error unless follow_links), else the
// files under it whose names end in ".KVN" in any case (".kvn", ".Kvn";
// one that is no regular file fails as unreadable), folder by folder in byte order of their names, and an entry
// with an error for each folder under it that cannot be read. Everything
// else under it goes to *skipped with its reason: another name, a name
// beginning with a point, a folder named like a circuit file (its files
// are searched), a symbolic link (followed, to a file or a folder, only
// with follow_links, and then noted), a folder deeper than FolderDepthMax
// or a path longer than PathBytesMax bytes, an entry that cannot be
// examined, a link loop.
void CollectCircuitFiles(const std::string& path, bool follow_links, std::vector<FoundFile>* files,
                         std::vector<SkippedPath>* skipped);
