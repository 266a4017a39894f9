// SPDX-License-Identifier: MIT
// Finding the circuit files under a folder.
#include "check/circuit_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "machine/outside_text.h"

namespace {

constexpr int FolderDepthMax = 64;   // deeper trees are not searched further

// True when name ends in ".kvn" in any case.
bool HasCircuitExtension(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".kvn") == 0;
}

// The names in a folder, sorted, without "." and ".." and hidden names.
bool FolderNames(const std::string& folder, std::vector<std::string>* names) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names->push_back(entry->d_name);
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

// folder/name, with no doubled slash.
std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The circuit files under folder, at depth, into *files.
bool CollectUnder(const std::string& folder, int depth, std::vector<std::string>* files, std::string* error) {
    std::vector<std::string> names;
    if (!FolderNames(folder, &names)) {
        *error = QuoteOutsideText(folder) + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = Joined(folder, name);
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth < FolderDepthMax && !CollectUnder(path, depth + 1, files, error)) return false;
            continue;
        }
        if (!HasCircuitExtension(name)) continue;
        if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        files->push_back(path);
    }
    return true;
}

}  // namespace

bool CollectCircuitFiles(const std::string& path, std::vector<std::string>* files, std::string* error) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        files->push_back(path);
        return true;
    }
    return CollectUnder(path, 1, files, error);
}
