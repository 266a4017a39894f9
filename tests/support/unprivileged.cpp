// SPDX-License-Identifier: MIT
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks so that only the child loses root; its exit status carries the result back, with 2 kept
// for "skip".
std::string AsUnprivilegedUser(const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child == 0) {
        // Groups go before setuid, which gives up the right to change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return "skip";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "failed";
}
