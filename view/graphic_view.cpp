#include "view/graphic_view.h"

// Not built yet: filled in by its own change.
void ShowCircuit() {}
void PlaceDevices() {}
