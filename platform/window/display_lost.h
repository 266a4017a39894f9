// SPDX-License-Identifier: MIT
// The X display lost under the window (the server ended or the connection
// broke): the end is caught so that a changed circuit is kept, as for a
// signal, instead of Xlib's own exit.
#pragma once

// Installs the handler for the loss of the X display when SDL talks to X
// (libX11 is loaded); does nothing on another video driver. The handler
// says "korvane: the display went away", closes the key record, runs the
// abnormal end's handler (the recovery file) and ends with status 1,
// touching nothing of the window. Called once the window is open.
void CatchDisplayLoss();
