// The build's layer check (cmake/check_layers.cmake), run on a copy of the
// sources with one include added: each forbidden include stops it with the
// file and the rule, each allowed one passes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/files.h"

namespace {

// The real source tree, which is only read: the folders are copied from it and the check script is
// run from it, while the added includes go into the copies.
const std::string Source = KORVANE_SOURCE_DIR;

struct LayerCase {
    const char* file;      // relative to the source folder
    const char* include;   // the line added at its end
    bool refused;
};

// Several files appear with both verdicts, so a check that refused or passed everything would
// fail. For example, platform/window/audio.cpp may include SDL but not ncurses, and
// shell/circuit.cpp may include platform/console.h but not SDL.
const LayerCase LayerCases[] = {
    {"shell/circuit.cpp", "#include <SDL2/SDL.h>", true},
    {"view/graphic_view.cpp", "#include <ncurses.h>", true},
    {"files/file_menu.cpp", "#include \"platform/window/window.h\"", true},
    {"simulation/engine.cpp", "#include \"platform/machine.h\"", true},
    {"platform/machine.cpp", "#include \"platform/headless/headless.h\"", true},
    {"platform/console.cpp", "#include \"shell/circuit.h\"", true},
    {"platform/render.cpp", "#include \"platform/console.h\"", true},
    {"platform/window/audio.cpp", "#include <ncursesw/ncurses.h>", true},
    {"platform/terminal/keys.cpp", "#include <SDL.h>", true},
    {"platform/headless/headless.cpp", "#include \"shell/main_program.h\"", true},
    {"platform/terminal/keys.cpp", "#include \"platform/window/keys.h\"", true},
    {"shell/circuit.cpp", "#include \"platform/console.h\"", false},
    {"construction/new_circuit.cpp", "#include \"view/gate_symbols.h\"", false},
    {"platform/window/audio.cpp", "#include <SDL2/SDL_audio.h>", false},
    {"platform/terminal/screen.cpp", "#include \"platform/key_script.h\"", false},
    {"platform/terminal/screen.cpp", "#include \"platform/headless/headless.h\"", true},
    {"platform/graphics.cpp", "#include \"platform/fonts.h\"", false},
};

TEST(Layers, TheBuildRefusesAnIncludeThatCrossesALayerTheWrongWay) {
    for (const auto& c : LayerCases) {
        // Each case gets a fresh folder, so neither the include added by an earlier case nor its
        // stamp can affect this one.
        TempDir copy;
        std::string ignored;
        ASSERT_EQ(RunCommand("cd " + Source + " && cp -r shell simulation construction files view platform " +
                                 copy.path(),
                             &ignored),
                  0);
        const std::string path = copy.File(c.file);
        // The copy is never compiled here; the added line only has to be found by the check.
        WriteFile(path, ReadFile(path) + c.include + "\n");
        std::string out;
        // CMake needs the -D definitions before -P, or the script does not see them. Its error
        // messages go to standard error, hence the 2>&1.
        const int status = RunCommand("cmake -DSOURCE_DIR=" + copy.path() + " -DSTAMP=" + copy.File("stamp") +
                                          " -P " + Source + "/cmake/check_layers.cmake 2>&1",
                                      &out);
        if (c.refused) {
            EXPECT_NE(status, 0) << c.file << ": " << c.include;
            // A non-zero status could have another cause, so the output must also name the changed
            // file, as in "shell/circuit.cpp: forbidden".
            EXPECT_NE(out.find(std::string(c.file) + ": forbidden"), std::string::npos) << out;
            // The stamp marks a passed check, so a refused run must not leave one.
            EXPECT_NE(RunCommand("test -e " + copy.File("stamp"), &ignored), 0) << "stamp written for " << c.file;
        } else {
            // The copy holds the real sources, so an allowed case also fails if the tree itself
            // already breaks a layer rule.
            EXPECT_EQ(status, 0) << c.file << ": " << c.include << "\n" << out;
            EXPECT_EQ(RunCommand("test -e " + copy.File("stamp"), &ignored), 0) << "no stamp for " << c.file;
        }
    }
}

}  // namespace
