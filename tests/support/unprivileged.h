// SPDX-License-Identifier: MIT
// Running a check as an unprivileged user, for tests of what permissions
// stop: the tests may run as root, for whom permissions stop nothing.
#pragma once

#include <functional>
#include <string>

// Runs check in a child process as nobody (uid and gid 65534) when the
// tests run as root, else as the user running them. Returns "" when check
// returned true, "failed" when it returned false or the child died, or
// "skip" when the child could not give up root.
std::string AsUnprivilegedUser(const std::function<bool()>& check);
