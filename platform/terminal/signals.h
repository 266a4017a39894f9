// SPDX-License-Identifier: MIT
// Giving the terminal back when Korvane ends by a signal: SIGTERM, SIGHUP,
// SIGINT and SIGQUIT, and the crashes SIGSEGV, SIGABRT, SIGBUS, SIGFPE and
// SIGILL. The handler restores the terminal's modes (termios) and writes
// the sequences that leave the alternate screen, reset colours and show
// the cursor, then ends the process by the same signal, so the shell sees
// the usual status (143 for SIGTERM).
//
// SIGTERM, SIGHUP, SIGINT and SIGQUIT are put off instead: the handler only
// notes the signal, and the front-end ends the program at its next call
// (TerminalSignalPending), once it has given the terminal back and the
// circuit has been kept in a recovery file, where no table is half
// written; then the signal's default action ends it (SIGQUIT's dumps
// core where that is allowed). A second such signal before then ends the
// process at once.
#pragma once

#include <termios.h>

#include <string>

// Arms the handlers. saved_modes are the terminal's modes from before
// Korvane took it; restore_sequence is written to out_fd as it stands
// (escape sequences without padding). Called once the terminal is taken.
void ArmTerminalRestore(int in_fd, int out_fd, const termios& saved_modes, const std::string& restore_sequence);

// The terminal has been given back the ordinary way (endwin): the handlers
// now only end the process.
void DisarmTerminalRestore();

// The put-off signal (SIGTERM, SIGHUP, SIGINT or SIGQUIT) that has come, or 0.
int TerminalSignalPending();

// Whether a SIGTSTP (Ctrl+Z) has come since the last stop. The handler only
// notes it; the front-end gives the terminal back at its next call.
bool TerminalSuspendAsked();

// Stops the process as SIGTSTP's default action does, once the terminal
// has been given back, and returns when it is continued (fg, SIGCONT);
// where its process group has no shell to continue it (an orphaned group)
// the kernel drops the stop and it returns at once. The emergency restore
// is off while stopped and armed again after.
void StopUntilContinued();

// Ends the process by the put-off signal, its default action restored, so
// the shell sees the usual status. Expects the terminal given back.
[[noreturn]] void EndByPendingSignal();

// Strips terminfo padding ("$<5>", "$<2/>") from a capability string.
std::string WithoutPadding(const char* capability);
