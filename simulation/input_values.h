// SPDX-License-Identifier: MIT
// Entry of the circuit input values, one 0 or 1 key per circuit input, in
// text form or (ViewFlag 'S') on the graphics screen.
#pragma once

// Asks for the value of each circuit input in use (a 0 or 1 key, not
// echoed) and stores it in CircuitInputValues; evaluates nothing. Expects
// the text window, or with ViewFlag 'S' the graphics screen with the
// graphic view's text settings, whose prompt area it leaves erased.
void EnterInputValues();
