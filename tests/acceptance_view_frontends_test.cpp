// SPDX-License-Identifier: MIT
// What a new user meets in the graphic view and the front-ends, checked
// where a look at the running program found something wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "machine/frontend.h"
#include "machine/machine.h"
#include "options/options.h"
#include "services/session.h"
#include "shell/main_program.h"
#include "window/window.h"
#include "window/window_testing.h"

namespace {

// Standard error, caught in a file while a test runs a part of the program.
class CaughtStderr {
public:
    CaughtStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
    }
    ~CaughtStderr() { Release(); }
    // Gives standard error back and returns what was written to it.
    std::string Release() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        std::ifstream file(path_);
        std::stringstream text;
        text << file.rdbuf();
        std::remove(path_.c_str());
        return text.str();
    }

private:
    std::string path_ = "/tmp/korvane-caught-stderr-" + std::to_string(getpid());
    int saved_ = -1;
};

// Runs the whole program in the window front-end on SDL's offscreen driver,
// with the given adapter; returns its exit code.
int RunInWindow(const char* adapter) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);   // SDL's own drawing, no OpenGL emulation
    Options options;
    options.display = DisplayChoice::Window;
    options.adapter = adapter;
    std::string why;
    const FrontendOps* ops = StartWindowFrontend(&options, &why);
    EXPECT_NE(ops, nullptr) << why;
    if (!ops) return -1;
    PowerOn(FindAdapter(adapter), ops);
    int code = -1;
    try {
        MainProgram();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    MachineReset(FindAdapter("vga"), &NullFrontend);
    return code;
}

// A program that ends on its own while the window shows it (no adapter
// found, say) takes its last words with it when the window closes; they
// must stay on standard error, where the user who started it can read them.
TEST(WindowEnding, TheProgramsLastWordsOutliveTheWindow) {
    CaughtStderr caught;
    const int code = RunInWindow("none");
    const std::string said = caught.Release();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(WindowIsOpen());
    EXPECT_EQ(said, "No graphics card detected!\n");
}

}  // namespace
