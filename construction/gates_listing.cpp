#include "construction/gates_listing.h"

// Not built yet: filled in by its own change.
void ListGates() {}
