// Restoring the terminal on a signal.
#include "platform/terminal/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

// What the handler needs, fixed before it is armed: a signal handler may
// only read plain data and make async-signal-safe calls.
constexpr int RestoreBytesMax = 512;
char RestoreBytes[RestoreBytesMax];
int RestoreLength = 0;
termios SavedModes;
int InFd = 0;
int OutFd = 1;
volatile sig_atomic_t Armed = 0;

const int CaughtSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void RestoreAndReraise(int signal_number) {
    if (Armed) {
        Armed = 0;
        tcsetattr(InFd, TCSANOW, &SavedModes);
        for (int done = 0; done < RestoreLength;) {
            const ssize_t n = write(OutFd, RestoreBytes + done, static_cast<size_t>(RestoreLength - done));
            if (n <= 0) break;
            done += static_cast<int>(n);
        }
    }
    // The handler was installed with SA_RESETHAND: the default action now
    // ends the process by this very signal.
    raise(signal_number);
}

}  // namespace

void ArmTerminalRestore(int in_fd, int out_fd, const termios& saved_modes, const std::string& restore_sequence) {
    InFd = in_fd;
    OutFd = out_fd;
    SavedModes = saved_modes;
    RestoreLength = static_cast<int>(restore_sequence.size() < RestoreBytesMax ? restore_sequence.size() : RestoreBytesMax);
    std::memcpy(RestoreBytes, restore_sequence.data(), static_cast<size_t>(RestoreLength));
    Armed = 1;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal_number : CaughtSignals) sigaction(signal_number, &action, nullptr);
}

void DisarmTerminalRestore() { Armed = 0; }

std::string WithoutPadding(const char* capability) {
    std::string out;
    if (!capability || capability == reinterpret_cast<const char*>(-1)) return out;
    for (const char* at = capability; *at; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* close = std::strchr(at, '>');
            if (close) {
                at = close;
                continue;
            }
        }
        out += *at;
    }
    return out;
}
