// Quoting outside text, and the output file of the jobs.
#include "check/outside_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The length of the UTF-8 character at text[at] (2 to 4), or 0 when the
// bytes there form none (overlong forms and surrogates included).
size_t Utf8Length(const std::string& text, size_t at) {
    // Reading past the end gives 0, which is no continuation byte, so a character cut off by the
    // end of the text fails the loop below.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned lead = byte(at);
    // Leads above 0xF4 also land in the 3-byte branch here; the next line turns them away.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // The lead narrows the second byte: E0 80 and F0 80 would be overlong, ED A0 starts a
    // surrogate, and F4 90 lies above U+10FFFF.
    const unsigned second = byte(at + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second >= 0xA0) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second >= 0x90) return 0;
    if (lead == 0xC2 && second < 0xA0) return 0;   // U+0080..U+009F: the C1 controls
    return length;
}

// Appends byte as \xNN.
void AppendEscaped(std::string* out, unsigned char byte) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    *out += code;
}

}  // namespace

// Only the offending byte is escaped and scanning resumes right after it, so the bytes C3 28
// become \xC3 followed by a plain "(". A backslash already in the text passes unchanged.
std::string QuoteOutsideText(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[at++];
        } else if (const size_t length = byte >= 0x80 ? Utf8Length(text, at) : 0; length > 0) {
            out.append(text, at, length);
            at += length;
        } else {
            AppendEscaped(&out, byte);
            ++at;
        }
    }
    return out;
}

namespace {

// Writes all of bytes to fd; false when it cannot.
bool WriteAllTo(int fd, const std::string& bytes) {
    // A write may take only part of the bytes, so each round continues at done; empty bytes
    // succeed without a call.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Sets *reason; returns false.
bool Refuse(std::string* reason, const std::string& why) {
    *reason = why;
    return false;
}

}  // namespace

bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string* reason) {
    if (path == "-") return WriteAllTo(1, bytes) || Refuse(reason, std::strerror(errno));
    struct stat old;
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return Refuse(reason, "not a regular file");
    const size_t slash = path.rfind('/');
    // The temporary file must share the target's folder because rename cannot cross file systems:
    // "out/a.txt" gives "out/", and "a.txt" gives "", the current directory.
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string temporary = folder + ".korvane-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return Refuse(reason, std::strerror(errno));
    // mkstemp creates the file with mode 0600, so the old file's mode is carried over, or a new
    // file gets 0644 less the umask: 027 gives 0640. The umask can be read only by setting it, so
    // it is put back at once.
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644 & ~[] { mode_t m = umask(0); umask(m); return m; }();
    // The fsync comes before the rename so that the name never moves to contents not yet flushed.
    bool good = fchmod(fd, mode) == 0 && WriteAllTo(fd, bytes) && fsync(fd) == 0;
    // Kept now because close may overwrite errno.
    const int saved = errno;
    // close stands first in the condition so that it runs even after a failed write.
    good = close(fd) == 0 && good;
    if (good && rename(temporary.c_str(), path.c_str()) == 0) return true;
    *reason = std::strerror(good ? errno : saved);
    unlink(temporary.c_str());
    return false;
}
