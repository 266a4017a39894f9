// SPDX-License-Identifier: MIT
// The korvane(1) manual page, from its roff source (docs/korvane.1.in) and
// the tables of the command line and the machine.
#pragma once

#include <string>

// The page made from `source`, roff with man macros: each line that is
// just @OPTIONS@, @ADAPTERS@ or @SUBCOMMANDS@ becomes the entries of the
// option table, the machine's adapter table or the subcommand table, and
// @KORVANE_VERSION@, @KORVANE_DATA_DIR@ and @KORVANE_EXAMPLES_DIR@ become
// the version and the folders the build installs the shared files and the
// examples into. Sets *unknown to the first @NAME@ it does not know, and
// leaves it empty when it knew every one.
std::string ManualPage(const std::string& source, std::string* unknown);
