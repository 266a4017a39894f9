// SPDX-License-Identifier: MIT
// The loss of the X display, caught through Xlib's I/O error handler.
// libX11 is not linked: SDL has loaded it when it talks to X, and it is
// reached here the same way.
#include "window/display_lost.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "keys/key_record.h"
#include "machine/machine_abnormal_end.h"

namespace {

constexpr int DisplayLostExitCode = 1;

// Xlib's handler types, without its headers: the display is only passed on.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

// Xlib calls this when the connection to the display is gone, and ends the
// process itself if it returns: it never does.
int DisplayLost(void*) {
    std::fprintf(stderr, "korvane: the display went away\n");
    KeyRecordClose();
    RunAbnormalEndHandler();
    std::_Exit(DisplayLostExitCode);   // the window, the renderer and SDL can no longer be closed
}

}  // namespace

void CatchDisplayLoss() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(DisplayLost);
    dlclose(x11);   // SDL still holds it
}
