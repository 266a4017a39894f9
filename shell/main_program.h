// SPDX-License-Identifier: MIT
// The main program: start-up, title screen, menu bar, command loop, Help
// and Quit.
#pragma once

// Runs the whole program from start-up to the end. Ends by SessionExit
// (ProgramExit is thrown), never by returning.
void MainProgram();

// Writes the menu bar on line 1 and makes the main text window current.
void DrawMenuBar();

// Reports a failed registration of a driver or font and ends with code 1.
[[noreturn]] void AbortOnRegistrationError(const char* name);

// Initialises graphics with automatic detection and an empty driver path,
// reads the aspect factors into AspectX and AspectY, and writes "Graphics
// error: " and the library's message when it failed.
void EnterGraphicsMode();

// The Help command.
void ShowHelp();

// The menu bar text, also drawn by the graphic view.
extern const char MenuBarText[];
