// SPDX-License-Identifier: MIT
// Small helpers for tests that run the korvane binary or touch files.
#pragma once

#include <string>
#include <vector>

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The whole contents of a file, byte for byte; "" when it cannot be read.
std::string ReadFile(const std::string& path);
// Makes the file hold exactly `contents`, byte for byte.
void WriteFile(const std::string& path, const std::string& contents);

// The names of the entries of the working directory, in sorted order.
std::vector<std::string> DirectoryNames();

// Runs a shell command; returns its exit status (or -1) and what it wrote
// to standard output in *out.
int RunCommand(const std::string& command, std::string* out);
