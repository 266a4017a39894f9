// SPDX-License-Identifier: MIT
// Waveform recording: the engine says when the clock level is written and
// when a pass ends; a listener that main installs (for --vcd) is told of
// each pass with the clock level it read. With no listener nothing happens.
#pragma once

// Told after each pass, with the level last written into the pins wired
// to the clock (0 before any was written). It reads the values it records
// itself; it must not run a pass.
using PassListener = void (*)(int clock_level);

// Installs `listener` (nullptr: none) and sets the clock level to 0.
void SetPassListener(PassListener listener);

// Notes the level (1 or 0) the engine writes into the pins wired to the
// clock.
void NoteClockLevel(int level);

// Notes the end of one pass (an evaluate pass or an in-order pass) and
// tells the listener, if there is one.
void NoteEvaluatePass();

// While paused, passes are not told to the listener: the truth table's
// sweep over every row is no step of the session.
void PausePassListener(bool paused);
