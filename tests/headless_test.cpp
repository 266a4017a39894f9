// SPDX-License-Identifier: MIT
// The headless front-end as a script runs it: a key script of any length in
// bounded memory, scripts that cannot be read, outputs that cannot be
// written, and memory running out.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "tests/support/files.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

// Memory figures mean nothing under AddressSanitizer, which reserves its
// own shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

// Writes a key script of about `bytes` bytes of random keys: characters,
// named keys, line ends and "{{", as a careless user or a fuzzer types them.
void WriteRandomScript(const std::string& path, size_t bytes) {
    static const char* const Named[] = {"{Enter}", "{Esc}", "{F1}",  "{F9}", "{Up}", "{Down}",
                                        "{PgDn}",  "{Del}", "{Tab}", "\n",   "{{",   "{Backspace}"};
    std::mt19937 random(17);
    std::string chunk;
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (size_t written = 0; written < bytes; written += chunk.size()) {
        chunk.clear();
        while (chunk.size() < 65536) {
            const uint32_t roll = random();
            if (roll % 5 == 0) {
                chunk += Named[(roll / 5) % std::size(Named)];
            } else {
                // No "/": a typed file name stays a plain name in the test's folder.
                const char c = static_cast<char>(' ' + (roll / 5) % 95);
                chunk += c == '{' ? "{{" : c == '/' ? std::string(1, '.') : std::string(1, c);
            }
        }
        ASSERT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), file), chunk.size());
    }
    ASSERT_EQ(std::fclose(file), 0);
}

// Runs korvane headless on the script in a child, in folder (where the
// files the random session saves go) and under a 1 GB address space limit;
// gives its wait status and its peak resident memory in kB.
int RunWithRusage(const std::string& script, const std::string& folder, long* peak_kb) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        const rlimit limit{1L << 30, 1L << 30};
        setrlimit(RLIMIT_AS, &limit);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
        execl(Korvane.c_str(), "korvane", "--display", "headless", "--keys", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    *peak_kb = usage.ru_maxrss;
    return status;
}

TEST(Headless, AFiftyMegabyteScriptOfRandomKeysRunsInUnderTwentyMegabytes) {
    if (UnderSanitizer) GTEST_SKIP() << "memory figures under AddressSanitizer";
    TempDir dir;
    WriteRandomScript(dir.File("random.keys"), 50'000'000);
    long peak_kb = 0;
    const int status = RunWithRusage(dir.File("random.keys"), dir.path(), &peak_kb);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    // The random session ends by a quit it typed (0) or at the script's end (124).
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 124) << WEXITSTATUS(status);
    EXPECT_LT(peak_kb, 20 * 1024);
}

TEST(Headless, MemoryRunningOutEndsWithAMessageAndStatusOne) {
    if (UnderSanitizer) GTEST_SKIP() << "address space limits under AddressSanitizer";
    // A script from a pipe is held as its text: 80 MB of it cannot be held
    // in 100 MB of address space.
    std::string out;
    const int status = RunCommand("head -c 80000000 /dev/zero | tr '\\0' a | (ulimit -v 100000; exec " + Korvane +
                                      " --display headless) 2>&1",
                                  &out);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "korvane: out of memory\n");
}

TEST(Headless, AScriptThatCannotBeReadIsSaidBeforeAnythingStarts) {
    TempDir dir;
    const struct {
        std::string script;
        std::string said;
    } cases[] = {
        {dir.path(), "korvane: cannot read key script " + dir.path() + ": Is a directory\n"},
        {dir.File("none.keys"), "korvane: cannot read key script " + dir.File("none.keys") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunCommand(Korvane + " --display headless --keys " + c.script + " --events " + dir.File("events") +
                                 " 2>&1",
                             &out),
                  2)
            << c.script;
        EXPECT_EQ(out, c.said);
        EXPECT_EQ(ReadFile(dir.File("events")), "") << "nothing started";
    }
}

TEST(Headless, AnOverlongCharacterInTheScriptIsRefusedWithItsPlace) {
    TempDir dir;
    WriteFile(dir.File("keys"), "h\nq\xC0\x80y");
    std::string out;
    EXPECT_EQ(RunCommand(Korvane + " --display headless --keys " + dir.File("keys") + " 2>&1", &out), 2);
    EXPECT_EQ(out, "korvane: key script, line 2, column 2: invalid UTF-8\n");
}

TEST(Headless, AnOutputThatCannotBeWrittenIsSaidAndAQuitEndsWithStatusOne) {
    TempDir dir;
    const std::string missing = dir.File("no/such/folder");
    const std::string Full = "No space left on device", NoFolder = "No such file or directory";
    const struct {
        std::string options;
        std::string keys;
        int status;
        std::string said;
    } cases[] = {
        {"--transcript /dev/full", "qy", 1, "korvane: cannot write the transcript to /dev/full: " + Full + "\n"},
        {"--events /dev/full", "qy", 1, "korvane: cannot write the events to /dev/full: " + Full + "\n"},
        {"--screen " + missing, "qy", 1, "korvane: cannot write the screen to " + missing + ": " + NoFolder + "\n"},
        {"--screenshot " + missing, "qy", 1,
         "korvane: cannot write the screenshot to " + missing + ": " + NoFolder + "\n"},
        {"", "{screen " + missing + "}qy", 1, "korvane: cannot write the screen to " + missing + ": " + NoFolder + "\n"},
        // Any other status is kept: here the script ends at the quit question.
        {"--transcript /dev/full", "q", 124,
         "korvane: cannot write the transcript to /dev/full: " + Full + "\nkorvane: key script ended\n"},
        {"--transcript " + dir.File("t"), "qy", 0, ""},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("keys"), c.keys);
        std::string out;
        EXPECT_EQ(RunCommand(Korvane + " --display headless --keys " + dir.File("keys") + " " + c.options + " 2>&1 >/dev/null", &out),
                  c.status)
            << c.options << " " << c.keys;
        EXPECT_EQ(out, c.said) << c.options << " " << c.keys;
    }
}

}  // namespace
