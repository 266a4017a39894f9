// The wires between devices and the 1 and 0 marks of every pin.
#pragma once

// Erases and rewrites the value mark of every pin.
void DrawValueMarks();
// Draws a wire from each driving output pin to each input it feeds.
void DrawWires();
