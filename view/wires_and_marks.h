// SPDX-License-Identifier: MIT
// The wires between devices and the 1 and 0 marks of every pin.
#pragma once

// Erases and rewrites the value mark of every pin: for each device its
// input marks, then its output mark (Kind below 7) or its Q and Q-bar marks
// (Kind 7 to 10). Each mark's rectangle is set to colour 0 first, so that a
// later call leaves exactly the new values.
void DrawValueMarks();
// Draws a wire from each driving output pin to each input it feeds: the
// forward route when the source lies left of the input, the back route over
// the input device otherwise.
void DrawWires();
