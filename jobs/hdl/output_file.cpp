/*
 * Wraps C stdio so that write errors held back by buffering surface at closing.
 */
#include "hdl/output_file.h"

#include <cerrno>
#include <cstring>

std::FILE* OpenOutputFile(const std::string& path, std::string* why) {
    if (path == "-") return stdout;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) *why = std::strerror(errno);
    return file;
}

bool CloseOutputFile(std::FILE* file) {
    if (file == stdout) return std::fflush(file) == 0 && !std::ferror(file);
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands first so the file is released even after a failed flush.
    return std::fclose(file) == 0 && written;
}
