// Asking the terminal what it can do.
#include "terminal/probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "machine/write_all.h"

namespace {

// The text of the DA1 answer in buffer (from "ESC [ ?" to "c"); npos when
// it has not come (whole) yet.
size_t Da1Start(const std::string& buffer) { return buffer.find("\033[?"); }

bool HasWholeDa1(const std::string& buffer) {
    const size_t start = Da1Start(buffer);
    return start != std::string::npos && buffer.find('c', start) != std::string::npos;
}

}  // namespace

const char KittyGraphicsQuery[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";

bool AnswersKittyGraphics(const std::string& answers) {
    const size_t start = answers.find("\033_Gi=31;");
    if (start == std::string::npos) return false;
    const size_t end = answers.find("\033\\", start);
    return end != std::string::npos && answers.compare(start + 8, 2, "OK") == 0;
}

PictureKind PictureFor(const std::string& choice, const TerminalProbe& probe) {
    if (choice == "kitty") return PictureKind::Kitty;
    if (choice == "sixel") return PictureKind::Sixel;
    if (choice == "braille") return PictureKind::Braille;
    if (probe.kitty) return PictureKind::Kitty;
    if (probe.sixel && probe.cell_width_px > 0 && probe.cell_height_px > 0) return PictureKind::Sixel;
    return PictureKind::Braille;
}

bool Da1ListsSixel(const std::string& answer) {
    const size_t start = Da1Start(answer);
    if (start == std::string::npos) return false;
    const size_t end = answer.find('c', start);
    if (end == std::string::npos) return false;
    const std::string params = answer.substr(start + 3, end - start - 3);
    size_t at = 0;
    while (at <= params.size()) {
        size_t next = params.find(';', at);
        if (next == std::string::npos) next = params.size();
        if (params.substr(at, next - at) == "4") return true;
        at = next + 1;
    }
    return false;
}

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
    if (size.ws_xpixel < size.ws_col || size.ws_ypixel < size.ws_row) return false;
    *width_px = size.ws_xpixel / size.ws_col;
    *height_px = size.ws_ypixel / size.ws_row;
    return true;
}

TerminalProbe ProbeTerminal(int in_fd, int out_fd, int timeout_ms, bool ask_kitty) {
    TerminalProbe probe;
    const bool kernel_knows = KernelCellSize(out_fd, &probe.cell_width_px, &probe.cell_height_px);
    termios saved{};
    if (tcgetattr(in_fd, &saved) != 0) return probe;
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(in_fd, TCSANOW, &quiet);
    const std::string queries =
        std::string(kernel_knows ? "" : "\033[16t") + (ask_kitty ? KittyGraphicsQuery : "") + "\033[c";
    WriteAll(out_fd, queries.data(), queries.size());

    std::string answers;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!HasWholeDa1(answers)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd input{in_fd, POLLIN, 0};
        if (poll(&input, 1, static_cast<int>(left.count())) <= 0) continue;
        char bytes[256];
        const ssize_t n = read(in_fd, bytes, sizeof bytes);
        if (n <= 0) break;
        answers.append(bytes, static_cast<size_t>(n));
    }
    tcsetattr(in_fd, TCSANOW, &saved);
    probe.sixel = Da1ListsSixel(answers);
    probe.kitty = AnswersKittyGraphics(answers);
    if (!kernel_knows) ParseCellSizeAnswer(answers, &probe.cell_width_px, &probe.cell_height_px);
    return probe;
}
