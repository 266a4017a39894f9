// SPDX-License-Identifier: MIT
// Runs the whole program in-process on the headless machine with a key
// script, and hands back what a user would have seen.
#pragma once

#include <string>

struct ProgramRun {
    int exit_code = -1;
    std::string transcript;   // console text, CR LF as "\n"
    std::string events;       // one platform event per line
    std::string screen;       // the text screen at the end, UTF-8 lines
};

// Resets the machine (adapter by name, "vga" by default), the console and
// the graphics library, then runs MainProgram until it ends or the script
// is used up (exit code 124).
ProgramRun RunProgram(const std::string& script, const std::string& adapter = "vga");


// Starts the machine like RunProgram but without running the program, so
// a test can call the program's parts directly with the given keys waiting.
void PrepareMachine(const std::string& script, const std::string& adapter = "vga");
