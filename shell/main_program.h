// SPDX-License-Identifier: MIT
// The main program: start-up, title screen, menu bar, command loop, Help
// and Quit.
#pragma once

// Runs the whole program from start-up to the end. Ends by SessionExit
// (ProgramExit is thrown), never by returning.
void MainProgram();

// Reports a failed registration of a driver or font and ends with code 1.
[[noreturn]] void AbortOnRegistrationError(const char* name);

// The Help command.
void ShowHelp();
