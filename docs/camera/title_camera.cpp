// SPDX-License-Identifier: MIT
// Photographs Korvane's title screen for the user's guide.
//
// The title screen acts on no key (keys typed during it wait for the menu
// bar), so a key script cannot take its picture: by the time the program
// first reads a key the screen is back in text mode. This small program runs Korvane's own start-up on the emulated
// machine with a front-end that renders the display at each wait of the
// title screen, and writes the last one (the whole title, all lines drawn)
// as a PNG. tools/make-pictures builds and runs it.
//
//   title_camera OUT.png [ADAPTER]      ADAPTER as --adapter, default vga
//
// Exit status 0 when the picture was written, 1 otherwise.
#include <cstdio>

#include "machine/frontend.h"
#include "machine/machine.h"
#include "seeing/render.h"
#include "services/session.h"
#include "shell/main_program.h"

namespace {

RenderedDisplay LastTitleFrame;   // the display at the latest wait in graphics mode
bool HaveTitleFrame = false;

void Ignore() {}
void IgnoreHz(unsigned) {}
void IgnoreLine(const char*) {}
void IgnoreCode(unsigned char) {}
void IgnoreExit(int) {}

// The title is over once the program asks for a key: stop it there.
void StopAtFirstKeyWait(int) { throw ProgramExit{0}; }

// Each wait of the title screen: keep what the graphics screen shows.
void RenderAtDelay(unsigned) {
    if (Machine.display != DisplayKind::Graphics) return;
    RenderDisplay(&LastTitleFrame, true);
    HaveTitleFrame = true;
}

const FrontendOps Camera = {"camera", Ignore, StopAtFirstKeyWait, IgnoreHz, RenderAtDelay, IgnoreLine, IgnoreCode, IgnoreExit};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: title_camera OUT.png [ADAPTER]\n");
        return 1;
    }
    const AdapterInfo* adapter = FindAdapter(argc == 3 ? argv[2] : "vga");
    if (!adapter) {
        std::fprintf(stderr, "title_camera: unknown adapter %s\n", argv[2]);
        return 1;
    }
    PowerOn(adapter, &Camera);
    try {
        MainProgram();
    } catch (const ProgramExit&) {
    }
    if (!HaveTitleFrame) {
        std::fprintf(stderr, "title_camera: the title screen was never shown\n");
        return 1;
    }
    if (!WritePng(argv[1], LastTitleFrame)) {
        std::fprintf(stderr, "title_camera: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
