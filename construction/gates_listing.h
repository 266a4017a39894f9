// SPDX-License-Identifier: MIT
// The Gates command: every device with its wiring and pin values, then the
// circuit outputs.
#pragma once

void ListGates();
