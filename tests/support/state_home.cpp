// SPDX-License-Identifier: MIT
// A safety net for every test: XDG_STATE_HOME points into a temporary folder
// of the test binary for the whole run, so that no test, nor a korvane it
// starts, can leave a recovery file in the user's own state folder. Tests
// of the recovery file set a folder of their own on top of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/files.h"

namespace {

class StateHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* before = std::getenv("XDG_STATE_HOME");
        had_one_ = before != nullptr;
        if (before) before_ = before;
        folder_ = std::make_unique<TempDir>();
        setenv("XDG_STATE_HOME", folder_->path().c_str(), 1);
    }
    void TearDown() override {
        if (had_one_)
            setenv("XDG_STATE_HOME", before_.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        folder_.reset();
    }

private:
    std::unique_ptr<TempDir> folder_;
    bool had_one_ = false;
    std::string before_;
};

const ::testing::Environment* const StateHome = ::testing::AddGlobalTestEnvironment(new StateHomeEnvironment);

}  // namespace
