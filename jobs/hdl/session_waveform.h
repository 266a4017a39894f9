// SPDX-License-Identifier: MIT
// The session's waveform for --vcd: every evaluate pass of the session
// (Evaluate, each level of Clock, the graphic view's E and C) is one time
// step of a Value Change Dump. The truth table's sweep is not recorded.
#pragma once

#include <string>

// Opens `path` by the outputs' writer (UTF-8 as the disk names it; "-" is
// standard output) and installs the pass listener. The signals are those of
// the circuit at the first pass: in1.., clock_level, dN_q of each device
// and out1..; each step holds the values after its pass and is written at
// once. False, with *why saying why, when the file cannot be opened.
bool StartSessionWaveform(const std::string& path, std::string* why);

// Ends the recording: removes the listener, writes the header when no
// pass came, and closes the stream. False, with *why saying why, when a
// write failed; true when no waveform was started.
bool EndSessionWaveform(std::string* why);
