#include "view/wires_and_marks.h"

// Not built yet: filled in by its own change.
void DrawValueMarks() {}
void DrawWires() {}
