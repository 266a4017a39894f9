// SPDX-License-Identifier: MIT
// A test fixture for tests that read and write files by bare names: each
// test runs with a fresh empty temporary directory as the working
// directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

// SetUp makes dir_ the working directory; TearDown goes back to home_, the
// directory the test started in; the fixture then removes dir_ with
// everything in it. A fixture that derives from this one calls
// InTempDir::SetUp() first in its own SetUp.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir temp_;   // made with the fixture, removed with it
    std::filesystem::path home_, dir_{temp_.path()};
};
