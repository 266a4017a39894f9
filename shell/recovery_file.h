// SPDX-License-Identifier: MIT
// The recovery file: when Korvane ends other than by a confirmed quit (the
// window closed, a signal, the terminal gone) with a circuit that differs
// from the one last saved or loaded, the circuit is written to
// $XDG_STATE_HOME/korvane/RECOVER-YYYYMMDD-HHMMSS.KVN
// (~/.local/state/korvane/ when XDG_STATE_HOME is unset), so it is not lost.
#pragma once

#include <string>

// Takes the circuit now in the tables (the empty one at start-up) as the
// one last saved, and registers WriteRecoveryFile as the platform's handler
// of an abnormal end.
void ArmRecoveryFile();

// The handler: when the circuit differs from the one last saved or loaded,
// creates the folder and writes the circuit there by the same safe write
// as Save, under a name of the date and time that is not taken yet (with
// "-2", "-3", ... before the extension when two ends share a second), as
// a file only the user may read (0600). A folder that another user owns,
// or that its group or others may write, is refused: nothing is written.
// Returns the line for standard error that says where it is, or why it
// could not be written; nullptr when there was nothing to keep.
const char* WriteRecoveryFile();

// The folder of the recovery files: $XDG_STATE_HOME/korvane when that is an
// absolute path, else $HOME/.local/state/korvane (HOME from the password
// entry when unset); "" when there is no home either.
std::string RecoveryFolder();
