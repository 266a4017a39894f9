#include "construction/alter_menu.h"

// Not built yet: filled in by its own change.
void AlterCircuit() {}
