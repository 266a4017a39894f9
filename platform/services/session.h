// SPDX-License-Identifier: MIT
// The session: what a run of the program has besides its console and its
// graphics. The power-on that starts it, the circuit file named on the
// command line, the handler of an end the program did not choose, and the
// exit.
#pragma once

struct AdapterInfo;
struct FrontendOps;

// Resets the machine to its power-on state with the given adapter and
// attaches the front-end, then resets the console and the graphics
// library, forgets the start file and registers no handler of an abnormal
// end. Leaves the machine as at power-on: no text mode set, no graphics
// mode.
void PowerOn(const AdapterInfo* adapter, const FrontendOps* frontend);

// Names the circuit file for the program to load after its title screen,
// from the name as the command line gave it (UTF-8, or any bytes); kept
// as it was given, to open, and as CP437 text to show, as the program
// types names ("?" for a control code and what CP437 lacks). Null names
// none.
void SessionSetStartFile(const char* utf8_name);
// The start file as CP437 text, to show, or nullptr when none was named.
const char* SessionStartFile();
// The start file's name as the command line gave it (as the disk holds
// it), to open; nullptr when none was named.
const char* SessionStartFileOnDisk();

// Registers what the program does when it ends other than by its own exit
// (the window closed, a signal, the terminal gone): handler returns a line
// for standard error, or nullptr. The machine keeps it; its front-ends run
// it at most once. Null registers none.
void SessionSetAbnormalEndHandler(const char* (*handler)());

// Ends the program with an exit code: emits "exit CODE", lets the
// front-end finish, then throws ProgramExit to main. Does not return.
[[noreturn]] void SessionExit(int code);
