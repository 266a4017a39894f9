// SPDX-License-Identifier: MIT
// The end the program did not choose: the window closed, a signal
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT), the terminal gone, the display lost. The program registers one
// handler for it at start-up (the recovery file); the front-ends call it
// when such an end comes, so the platform never knows what the handler does.
#pragma once

// What the handler does, called at most once per run. It returns a line to
// say on standard error (without its line end), or nullptr for none.
using AbnormalEndHandler = const char* (*)();

// Registers handler (nullptr: none).
void SetAbnormalEndHandler(AbnormalEndHandler handler);

// The program is ending other than by its own exit: runs the registered
// handler, once, and writes the line it returns to standard error. Not
// called on a confirmed quit, nor by the headless front-end, whose key
// script is the record of the session.
void RunAbnormalEndHandler();
