// SPDX-License-Identifier: MIT
// Asking the terminal what it can do.
#include "terminal/probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/write_all.h"

namespace {

// The text of the DA1 answer in buffer (from "ESC [ ?" to "c"); npos when
// it has not come (whole) yet.
size_t Da1Start(const std::string& buffer) { return buffer.find("\033[?"); }

// In the second round the graphics answers also begin with "ESC [ ?", but they end in "S", so the
// first "c" after that start is still the end of DA1's answer.
bool HasWholeDa1(const std::string& buffer) {
    const size_t start = Da1Start(buffer);
    return start != std::string::npos && buffer.find('c', start) != std::string::npos;
}

using Clock = std::chrono::steady_clock;

// Writes the queries (DA1 last) and reads their answers into *answers
// until DA1's has come whole or the deadline passes.
void AskUntilDa1(int in_fd, int out_fd, const std::string& queries, Clock::time_point deadline, std::string* answers) {
    WriteAll(out_fd, queries.data(), queries.size());
    while (!HasWholeDa1(*answers)) {
        // The cast drops fractions, so less than a whole millisecond left counts as time out. The
        // check below also keeps a negative timeout, which would wait forever, away from poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return;
        pollfd input{in_fd, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the time left is worked out
        // anew and ends the wait.
        if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
        char bytes[256];
        const ssize_t n = read(in_fd, bytes, sizeof bytes);
        if (n <= 0) return;
        answers->append(bytes, static_cast<size_t>(n));
    }
}

// Reads a whole number at *text (advanced past it); -1 when none is there.
long NumberAt(const char** text) {
    // strtol itself takes leading blanks and a sign, so a negative number is turned down here. On
    // -1 *text stays where it was.
    char* end = nullptr;
    const long value = std::strtol(*text, &end, 10);
    if (end == *text || value < 0) return -1;
    *text = end;
    return value;
}

// The terminal's largest sixel picture and colour registers, asked in a
// second round.
void AskSixelLimits(int in_fd, int out_fd, Clock::time_point deadline, TerminalProbe* probe) {
    // Starts empty: the first round's DA1 answer in here would end the wait before the limits had
    // come.
    std::string answers;
    AskUntilDa1(in_fd, out_fd, "\033[?2;1;0S\033[?1;1;0S\033[c", deadline, &answers);
    int w = 0, h = 0, registers = 0, unused = 0;
    if (ParseGraphicsAttribute(answers, 2, &w, &h) && w > 0 && h > 0) {
        probe->sixel_max_width_px = w;
        probe->sixel_max_height_px = h;
    }
    if (ParseGraphicsAttribute(answers, 1, &registers, &unused) && registers > 0) probe->sixel_registers = registers;
}

}  // namespace

// The mere presence of TMUX or STY counts, even with an empty value. TERM is compared by its
// beginning, so "screen-256color" matches too.
bool UnderMultiplexer() {
    const char* term = std::getenv("TERM");
    const std::string type = term ? term : "";
    return std::getenv("TMUX") || std::getenv("STY") || type.rfind("screen", 0) == 0 || type.rfind("tmux", 0) == 0;
}

ProbeQuestions QuestionsFor(const std::string& choice, const char* term, bool multiplexed) {
    const bool linux_console = term && std::strncmp(term, "linux", 5) == 0;
    ProbeQuestions questions;
    questions.kitty = choice == "auto" && !linux_console && !multiplexed;
    // An explicit "sixel" needs no probe to be chosen, but its picture size and colours still
    // depend on the limits.
    questions.sixel_limits = choice == "auto" || choice == "sixel";
    return questions;
}

// For item 2, "ESC [ ? 2 ; 0 ; 800 ; 600 S" gives *v1 = 800 and *v2 = 600. Without a second value
// *v2 is 0. Both are left alone when the result is false.
bool ParseGraphicsAttribute(const std::string& answers, int item, int* v1, int* v2) {
    const std::string head = "\033[?" + std::to_string(item) + ";";
    for (size_t start = answers.find(head); start != std::string::npos; start = answers.find(head, start + 1)) {
        const char* text = answers.c_str() + start + head.size();
        // A DA1 answer can share the head: "ESC [ ? 1 ; 2 c" matches item 1, but its 2 is no
        // success status, so the search moves on to the next match.
        if (NumberAt(&text) != 0 || *text != ';') continue;
        ++text;
        const long first = NumberAt(&text);
        long second = 0;
        if (first < 0) continue;
        if (*text == ';') {
            ++text;
            second = NumberAt(&text);
        }
        // The upper bound also makes the narrowing from long to int lossless.
        if (*text != 'S' || second < 0 || first > 100000 || second > 100000) continue;
        *v1 = static_cast<int>(first);
        *v2 = static_cast<int>(second);
        return true;
    }
    return false;
}

// The id 31 must stay the same as the one AnswersKittyGraphics looks for.
const char KittyGraphicsQuery[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";

bool AnswersKittyGraphics(const std::string& answers) {
    const size_t start = answers.find("\033_Gi=31;");
    if (start == std::string::npos) return false;
    const size_t end = answers.find("\033\\", start);
    // The head up to and including the ";" is 8 characters long, so the status text starts at
    // start + 8. An answer with another status, or without its terminator, does not count.
    return end != std::string::npos && answers.compare(start + 8, 2, "OK") == 0;
}

// The three named choices win whatever the probe found; any other string is handled as "auto".
PictureKind PictureFor(const std::string& choice, const TerminalProbe& probe) {
    if (choice == "kitty") return PictureKind::Kitty;
    if (choice == "sixel") return PictureKind::Sixel;
    if (choice == "braille") return PictureKind::Braille;
    if (probe.kitty) return PictureKind::Kitty;
    // Unknown sizes are 0 and fail here, so a terminal that lists sixel but tells no limits gets
    // braille, as does one limited to 1000 x 200.
    if (probe.sixel && probe.cell_width_px > 0 && probe.cell_height_px > 0 &&
        probe.sixel_max_width_px >= SixelSmallestWidth_px && probe.sixel_max_height_px >= SixelSmallestHeight_px)
        return PictureKind::Sixel;
    return PictureKind::Braille;
}

bool Da1ListsSixel(const std::string& answer) {
    const size_t start = Da1Start(answer);
    if (start == std::string::npos) return false;
    const size_t end = answer.find('c', start);
    if (end == std::string::npos) return false;
    const std::string params = answer.substr(start + 3, end - start - 3);
    size_t at = 0;
    // Parameters are compared whole: "62;4;22" matches at its second one, while "64" alone does
    // not. After the last one, at becomes size + 1, which ends the loop.
    while (at <= params.size()) {
        size_t next = params.find(';', at);
        if (next == std::string::npos) next = params.size();
        if (params.substr(at, next - at) == "4") return true;
        at = next + 1;
    }
    return false;
}

// The height comes first in the answer: "ESC [ 6 ; 16 ; 8 t" gives a width of 8 and a height of
// 16. The outputs are written only on success.
bool ParseCellSizeAnswer(const std::string& answer, int* width_px, int* height_px) {
    const size_t start = answer.find("\033[6;");
    if (start == std::string::npos) return false;
    const char* text = answer.c_str() + start + 4;
    char* end = nullptr;
    const long h = std::strtol(text, &end, 10);
    if (end == text || *end != ';') return false;
    const char* w_text = end + 1;
    const long w = std::strtol(w_text, &end, 10);
    if (end == w_text || *end != 't' || w <= 0 || h <= 0 || w > 1000 || h > 1000) return false;
    *width_px = static_cast<int>(w);
    *height_px = static_cast<int>(h);
    return true;
}

bool KernelCellSize(int fd, int* width_px, int* height_px) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    // Fewer pixels than cells, which includes a pixel size of 0, would make the divisions below
    // give a cell size of 0.
    if (size.ws_xpixel < size.ws_col || size.ws_ypixel < size.ws_row) return false;
    *width_px = size.ws_xpixel / size.ws_col;
    *height_px = size.ws_ypixel / size.ws_row;
    return true;
}

TerminalProbe ProbeTerminal(int in_fd, int out_fd, int timeout_ms, const ProbeQuestions& questions) {
    TerminalProbe probe;
    const bool kernel_knows = KernelCellSize(out_fd, &probe.cell_width_px, &probe.cell_height_px);
    termios saved{};
    // When in_fd is no terminal nothing is sent, and the result holds at most the kernel's cell
    // size.
    if (tcgetattr(in_fd, &saved) != 0) return probe;
    termios quiet = saved;
    // Without ICANON the answers can be read though no newline follows them; without ECHO they do
    // not appear on the screen.
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With both at 0 a read returns at once with what is there, which leaves the waiting to poll
    // and its deadline.
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(in_fd, TCSANOW, &quiet);
    const std::string queries =
        std::string(kernel_knows ? "" : "\033[16t") + (questions.kitty ? KittyGraphicsQuery : "") + "\033[c";
    std::string answers;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    AskUntilDa1(in_fd, out_fd, queries, deadline, &answers);
    probe.sixel = Da1ListsSixel(answers);
    probe.kitty = questions.kitty && AnswersKittyGraphics(answers);
    if (!kernel_knows) ParseCellSizeAnswer(answers, &probe.cell_width_px, &probe.cell_height_px);
    // This round gets a full timeout of its own, so the whole probe can wait up to about twice
    // timeout_ms. It must run before the saved mode is put back, since its answers are read the
    // same way.
    if (probe.sixel && questions.sixel_limits)
        AskSixelLimits(in_fd, out_fd, Clock::now() + std::chrono::milliseconds(timeout_ms), &probe);
    tcsetattr(in_fd, TCSANOW, &saved);
    return probe;
}
