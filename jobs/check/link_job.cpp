// SPDX-License-Identifier: MIT
// `korvane link`: the web page's address of an assignment, its circuit,
// tests and title each as the page's "Copy link" packs a circuit: raw
// deflate, then base64url without padding.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "check/assignment.h"
#include "check/check_jobs.h"
#include "check/circuit_load.h"
#include "check/job_arguments.h"
#include "check/test_file.h"
#include "machine/outside_text.h"

const char LinkJobUsage[] = "korvane link [--base URL] [--tests FILE.kvt] [--title TEXT] [CIRCUIT]";

namespace {

// The page's address when the site is served by tools/web.
const char DefaultBase[] = "http://127.0.0.1:8080/";

const char LinkHelp[] =
    "Prints the web page's address of an assignment: the starting circuit (a .KVN file), the test\n"
    "file the student's Check runs and the title the page shows, each packed into the address.\n"
    "Give at least a circuit or a test file. The page refuses a link that is damaged or too large.\n\n"
    "  --base URL     the page's address, http:// or https:// (default http://127.0.0.1:8080/, the\n"
    "                 site tools/web serves): give the address where the course serves the site\n"
    "  --tests FILE   the test file (.kvt) of the assignment; it is read as korvane check reads it\n"
    "  --title TEXT   the assignment's title (at most 120 characters); the students' hand-in files\n"
    "                 are named after it\n"
    "  --help, -h     print this text and exit\n\n"
    "Exit status: 0 printed, 1 a file could not be read or cannot go into a link, 2 a usage error.\n";

// zlib's three functions of a raw deflate, opened when the first link is
// made rather than mapped into every start; all null without the library.
struct Deflate {
    decltype(&deflateInit2_) init = nullptr;
    decltype(&deflate) run = nullptr;
    decltype(&deflateEnd) end = nullptr;
};
const Deflate& DeflateLibrary() {
    static const Deflate library = [] {
        Deflate found;
        if (void* opened = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) {
            found.init = reinterpret_cast<decltype(&deflateInit2_)>(dlsym(opened, "deflateInit2_"));
            found.run = reinterpret_cast<decltype(&deflate)>(dlsym(opened, "deflate"));
            found.end = reinterpret_cast<decltype(&deflateEnd)>(dlsym(opened, "deflateEnd"));
        }
        if (!found.init || !found.run || !found.end) found = Deflate{};
        return found;
    }();
    return library;
}

// The bytes as raw deflate (no zlib header, as the browser's 'deflate-raw'
// takes them); false when zlib cannot be opened or fails.
bool RawDeflate(const std::string& bytes, std::string* packed) {
    const Deflate& zlib = DeflateLibrary();
    if (!zlib.init) return false;
    z_stream stream{};
    if (zlib.init(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
        return false;
    packed->assign(bytes.size() + bytes.size() / 1000 + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed->data());
    stream.avail_out = static_cast<uInt>(packed->size());
    const int status = zlib.run(&stream, Z_FINISH);
    packed->resize(stream.total_out);
    zlib.end(&stream);
    return status == Z_STREAM_END;
}

// The bytes in base64url, without padding.
std::string Base64Url(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = bytes.size() - at < 3 ? bytes.size() - at : 3;
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[at + k]) : 0u);
        for (size_t k = 0; k <= count; ++k) out += digits[(group >> (18 - 6 * k)) & 63];
    }
    return out;
}

// Reads the regular file at path, of at most `most` bytes, into *bytes;
// false with *why ("No such file or directory", "larger than 64 KB").
bool ReadSmallFile(const std::string& path, size_t most, std::string* bytes, std::string* why) {
    const std::string too_large = "larger than " + std::to_string(most >> 10) + " KB, more than a link carries";
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) *why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) *why = "not a regular file";
    else if (static_cast<size_t>(info.st_size) > most) *why = too_large;
    char block[65536];
    for (ssize_t got; why->empty() && (got = read(fd, block, sizeof block)) != 0;) {
        if (got < 0 && errno != EINTR) *why = std::strerror(errno);
        if (got > 0) bytes->append(block, static_cast<size_t>(got));
        if (bytes->size() > most) *why = too_large;
    }
    if (fd >= 0) close(fd);
    return why->empty();
}

// The settings of one link.
struct LinkSettings {
    std::string base = DefaultBase, tests, title, circuit;
    bool titled = false;
};

// Reads the settings; 0 when they are good, -1 after the help, else the
// exit status.
int ReadSettings(int argc, char** argv, LinkSettings* settings) {
    JobArguments args;
    if (!ParseJobArguments("link", argc, argv, {{"--base", nullptr, true}, {"--tests", nullptr, true}, {"--title", nullptr, true}},
                           &args))
        return 2;
    if (args.help) {
        std::printf("usage: %s\n%s", LinkJobUsage, LinkHelp);
        return -1;
    }
    for (const auto& [name, value] : args.options) {
        if (name == "--base") settings->base = value;
        if (name == "--tests") settings->tests = value;
        if (name == "--title") settings->title = value, settings->titled = true;
    }
    const std::string& base = settings->base;
    if ((base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) || base.find_first_of("# \"<>\\`") != std::string::npos ||
        QuoteOutsideText(base) != base)
        return JobUsageError("link", "--base takes the page's http:// or https:// address with no '#', not '" + base + "'");
    if (settings->titled && !PlainTitle(settings->title))
        return JobUsageError("link", "--title takes a text of at most " + std::to_string(LinkTitleCharactersMost) +
                                         " characters with no control character");
    if (args.operands.size() > 1) return JobUsageError("link", "one circuit file at most");
    if (!args.operands.empty()) settings->circuit = args.operands[0];
    if (settings->circuit.empty() && settings->tests.empty()) return JobUsageError("link", "no circuit file and no test file");
    return 0;
}

// Says on standard error why path cannot go into the link; returns 1.
int Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "korvane link: %s: %s\n", QuoteOutsideText(path).c_str(), why.c_str());
    return 1;
}

// The circuit file's bytes, read and loaded with File, Load's checks;
// 0, or the exit status after saying why not.
int ReadCircuit(const std::string& path, std::string* bytes) {
    std::string why;
    if (!ReadSmallFile(path, LinkCircuitBytesMost, bytes, &why)) return Refuse(path, why);
    if (const std::string fault = LoadCircuitForJob(path); !fault.empty()) return Refuse(path, fault);
    return 0;
}

// The test file's bytes, read and parsed as the check reads it; 0, or the
// exit status after saying why not.
int ReadTests(const std::string& path, std::string* bytes) {
    std::string why;
    if (!ReadSmallFile(path, LinkTestsBytesMost, bytes, &why)) return Refuse(path, why);
    TestFile tests;
    if (!ParseTestFile(path, *bytes, false, &tests, &why)) {
        std::fprintf(stderr, "korvane link: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Appends "NAME=DATA" to the address's part after '#', with '&' between.
bool AddPart(const char* name, const std::string& bytes, std::string* hash) {
    std::string packed;
    if (!RawDeflate(bytes, &packed)) return false;
    *hash += (hash->empty() ? "" : "&") + std::string(name) + "=" + Base64Url(packed);
    return true;
}

}  // namespace

int RunLinkJob(int argc, char** argv) {
    LinkSettings settings;
    if (const int status = ReadSettings(argc, argv, &settings); status != 0) return status < 0 ? 0 : status;
    std::string circuit, tests, hash;
    if (!settings.circuit.empty())
        if (const int status = ReadCircuit(settings.circuit, &circuit); status != 0) return status;
    if (!settings.tests.empty())
        if (const int status = ReadTests(settings.tests, &tests); status != 0) return status;
    const bool packed = (settings.circuit.empty() || AddPart("circuit", circuit, &hash)) &&
                        (settings.tests.empty() || AddPart("tests", tests, &hash)) &&
                        (!settings.titled || AddPart("title", settings.title, &hash));
    if (!packed) {
        std::fprintf(stderr, "korvane link: the link could not be packed (zlib, libz.so.1, is missing or failed)\n");
        return 1;
    }
    if (hash.size() > LinkDataCharactersMost) {
        std::fprintf(stderr, "korvane link: the link would be %zu characters after the address, more than the page takes (%zu)\n",
                     hash.size(), LinkDataCharactersMost);
        return 1;
    }
    const std::string address = settings.base + "#" + hash + "\n";
    std::fwrite(address.data(), 1, address.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "korvane link: the address could not be written\n");
        return 2;
    }
    return 0;
}
