// Entry of the circuit input values, one 0 or 1 key per circuit input, in
// text form or (ViewFlag 'S') on the graphics screen.
#pragma once

// Called by the Inputs command and by the graphic view's I key.
void EnterInputValues();
