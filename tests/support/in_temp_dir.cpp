// SPDX-License-Identifier: MIT
#include "tests/support/in_temp_dir.h"

#include <unistd.h>

// Changes the process-wide working directory, reading home_ first because chdir replaces it.
void InTempDir::SetUp() {
    home_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
}

void InTempDir::TearDown() { ASSERT_EQ(chdir(home_.c_str()), 0); }
