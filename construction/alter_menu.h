// SPDX-License-Identifier: MIT
// The Alter command: cascading pop-up menus, then at most one edit.
#pragma once

// Expects the main text window current. Saves the text screen, lets the
// user pick a path through the Alter, Gate and Circuit boxes
// (MenuChoice[1..3]), gives the screen and cursor back, then runs the one
// edit the path names (construction/circuit_edits.h) in the main window.
// Leaves CommandKey and ViewFlag alone.
void AlterCircuit();
