// SPDX-License-Identifier: MIT
// The session's waveform for --vcd: every evaluate pass of the session
// (Evaluate, each level of Clock, the graphic view's E and C) is one time
// step of a Value Change Dump. The truth table's sweep is not recorded.
#pragma once

#include <string>

// Opens `path` by the outputs' writer (UTF-8 as the disk names it; "-" is
// standard output) and installs the pass listener. The signals are those of
// the circuit at the first pass: in1.., clock_level, dN_q of each device
// and out1..; with a names file (`names_path`, "" for none) each takes the
// netlist's name the file gives it where it gives one (a device the name
// of the net it drives, the clock level the clock's). Each step holds the
// values after its pass and is written at once. With `gtkw_path` ("" for
// none) a GTKWave save file is opened too, that shows every signal of the
// dump when the session ends. False, with *why the whole one-line reason
// (the file in front), when a file cannot be opened or the names file read.
bool StartSessionWaveform(const std::string& path, const std::string& names_path, const std::string& gtkw_path,
                          std::string* why);

// Ends the recording: removes the listener, writes the header when no
// pass came, writes the save file, and closes the streams. False, with
// *why the whole one-line reason, when a write failed; true when no
// waveform was started.
bool EndSessionWaveform(std::string* why);
