// Small helpers for tests that run the korvane binary or touch files.
#pragma once

#include <string>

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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);

// Runs a shell command; returns its exit status (or -1) and what it wrote
// to standard output in *out.
int RunCommand(const std::string& command, std::string* out);
