// The Alter command: cascading pop-up menus, then at most one edit.
#pragma once

// Called by the command loop for the key A.
void AlterCircuit();
