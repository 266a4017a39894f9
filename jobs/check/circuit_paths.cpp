// SPDX-License-Identifier: MIT
// Finding the circuit files under a folder.
#include "check/circuit_paths.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace {

// True when name ends in ".kvn" in any case, with a name before it.
bool HasCircuitExtension(const std::string& name) {
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".kvn") == 0;
}

// The names in an open folder, sorted, without "." and "..".
std::vector<std::string> FolderNames(DIR* dir) {
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    std::sort(names.begin(), names.end());
    return names;
}

// folder/name, with no doubled slash.
std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The walk in progress.
struct Walk {
    bool follow_links;
    std::vector<FoundFile>* files;
    std::vector<SkippedPath>* skipped;
    std::set<std::pair<dev_t, ino_t>> folders;   // the folders searched, against link loops
};

void CollectUnder(Walk& walk, const std::string& folder, int depth);

// Where the link at path points, as it is written.
std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? "?" : std::string(target, static_cast<size_t>(length));
}

// One entry of a folder at depth: a circuit file, a folder to search, or
// a path skipped with its reason.
void CollectEntry(Walk& walk, const std::string& path, const std::string& name, int depth) {
    auto skip = [&](const std::string& reason) { walk.skipped->push_back({path, reason}); };
    if (name[0] == '.') return skip("a name beginning with a point (hidden)");
    if (path.size() > PathBytesMax) return skip("a path longer than " + std::to_string(PathBytesMax) + " bytes");
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return skip(std::string("cannot be examined: ") + std::strerror(errno));
    std::string note;
    if (S_ISLNK(info.st_mode)) {
        if (!walk.follow_links) return skip("a symbolic link to " + LinkTarget(path) + " (--follow-links follows it)");
        if (stat(path.c_str(), &info) != 0) return skip("a symbolic link to " + LinkTarget(path) + ", which " + std::strerror(errno));
        note = "a symbolic link to " + LinkTarget(path) + ", followed";
    }
    if (S_ISDIR(info.st_mode)) {
        if (HasCircuitExtension(name)) skip("a folder named like a circuit file (the files in it are searched)");
        if (depth >= FolderDepthMax) return skip("a folder deeper than " + std::to_string(FolderDepthMax) + " folders");
        return CollectUnder(walk, path, depth + 1);
    }
    if (!HasCircuitExtension(name)) return skip("not named .KVN (in any case)");
    walk.files->push_back({path, "", note});
}

// The circuit files under folder, at depth.
void CollectUnder(Walk& walk, const std::string& folder, int depth) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        walk.files->push_back({folder, std::string("Cannot read the folder: ") + std::strerror(errno) + ".", ""});
        return;
    }
    struct stat info;
    if (fstat(dirfd(dir), &info) == 0 && !walk.folders.insert({info.st_dev, info.st_ino}).second) {
        closedir(dir);
        walk.skipped->push_back({folder, "a folder already searched (a loop of links)"});
        return;
    }
    const std::vector<std::string> names = FolderNames(dir);
    closedir(dir);
    for (const std::string& name : names) CollectEntry(walk, Joined(folder, name), name, depth);
}

}  // namespace

void CollectCircuitFiles(const std::string& path, bool follow_links, std::vector<FoundFile>* files,
                         std::vector<SkippedPath>* skipped) {
    struct stat info;
    const bool folder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const bool link = lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    if (!folder && link) {
        // A link named on the command line (by a pattern, say) is no more
        // followed than one under a folder: it may name the answer key.
        const std::string to = "a symbolic link to " + LinkTarget(path);
        files->push_back(follow_links ? FoundFile{path, "", to + ", followed"}
                                      : FoundFile{path, "Not checked: " + to + " (--follow-links follows it).", ""});
        return;
    }
    if (!folder) {
        files->push_back({path, "", ""});
        return;
    }
    Walk walk{follow_links, files, skipped, {}};
    CollectUnder(walk, path, 1);
}
