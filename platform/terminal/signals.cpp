// SPDX-License-Identifier: MIT
// Restoring the terminal on a signal.
#include "terminal/signals.h"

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
volatile sig_atomic_t Pending = 0;   // a put-off signal that has come
volatile sig_atomic_t SuspendAsked = 0;   // a SIGTSTP (Ctrl+Z) that has come

const int CaughtSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
const int PutOffSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Back to the default action of the signal.
void UseDefaultAction(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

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
    // The handler was installed with SA_RESETHAND (or the default action
    // restored): the default action now ends the process by this very signal.
    raise(signal_number);
}

// The first SIGTERM, SIGHUP, SIGINT or SIGQUIT is noted for the front-end;
// a second one, before the front-end has ended the program, ends it at once.
void NoteOrEnd(int signal_number) {
    if (!Pending) {
        Pending = signal_number;
        return;
    }
    UseDefaultAction(signal_number);
    RestoreAndReraise(signal_number);
}

// SIGTSTP is only noted: the front-end gives the terminal back and stops
// at its next call, where no picture is half written.
void NoteSuspend(int) { SuspendAsked = 1; }

// Installs NoteSuspend for SIGTSTP.
void CatchSuspend() {
    struct sigaction action {};
    action.sa_handler = NoteSuspend;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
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
    struct sigaction put_off {};
    put_off.sa_handler = NoteOrEnd;
    sigemptyset(&put_off.sa_mask);
    // Calls under way go on (poll, the wait for input, ends at once all the same).
    put_off.sa_flags = SA_NODEFER | SA_RESTART;
    for (int signal_number : PutOffSignals) sigaction(signal_number, &put_off, nullptr);
    CatchSuspend();
}

void DisarmTerminalRestore() { Armed = 0; }

int TerminalSignalPending() { return Pending; }

bool TerminalSuspendAsked() { return SuspendAsked != 0; }

void StopUntilContinued() {
    SuspendAsked = 0;
    Armed = 0;   // while stopped the terminal is the shell's: nothing to restore
    UseDefaultAction(SIGTSTP);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);   // stops here; the kernel drops it where no shell could continue the process
    CatchSuspend();
    Armed = 1;
}

void EndByPendingSignal() {
    const int signal_number = Pending ? Pending : SIGTERM;
    UseDefaultAction(signal_number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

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
