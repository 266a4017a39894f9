// SPDX-License-Identifier: MIT
// The Show command as the user sees it: the placement grid and its
// prompts with the typed coordinates, gates drawn during placement, the
// final drawing, the E, C and I keys updating the marks, the keys that end
// the view, and the failure of graphics initialisation. Checked in the
// framebuffer of the headless machine, in the transcript and on the text
// screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "headless/headless.h"
#include "machine/fonts.h"
#include "machine/machine.h"
#include "screen/menu_bar.h"
#include "services/console.h"
#include "services/graphics.h"
#include "tests/circuit_keys.h"
#include "tests/support/framebuffer.h"
#include "tests/support/program_run.h"
#include "view/gate_symbols.h"
#include "view/graphic_view.h"
#include "view/wires_and_marks.h"

namespace {

using circuit_keys::CircuitSpec;
using circuit_keys::NewCircuitKeys;

// The machine as the command loop leaves it before S: drivers and fonts
// registered, the text mode, the menu bar, an empty circuit, keys waiting.
void StartBeforeShow(const std::string& keys, const std::string& adapter = "vga") {
    PrepareMachine(keys, adapter);
    for (int what = 0; what < RegistrationCount; ++what) GraphRegister(GraphRegistration(what));
    ResetProgramState();
    TextScreenMode = TextModeFont8x8;
    ConsoleSetTextMode(TextScreenMode);
    DrawMenuBar();
    ClearCircuit();
}

// Runs the view; 0 when it returns, else the exit code (124 when the key
// script ran out while it waited).
int RunShow() {
    try {
        ShowCircuit();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

// The grid and scale drawn in colour 7 from their worked numbers: vertical
// lines x = 30..630 from y = 10 to `bottom`, ticks x = 30..600 from
// `bottom` down 4 with their numbers 3 pixels higher, horizontal lines
// y = 20..`last_row` from x = 25 to 639 numbered at x = 0.
void DrawExpectedGrid(int bottom, int last_row) {
    GraphSetColour(7);
    for (int x = 30; x <= 630; x += 10) GraphLine(x, 10, x, bottom);
    for (int x = 30; x <= 600; x += 30) {
        GraphLine(x, bottom, x, bottom + 4);
        GraphOutTextXY(x + 1, bottom + 3, std::to_string(x).c_str());
    }
    for (int y = 20; y <= last_row; y += 10) {
        GraphLine(25, y, 639, y);
        GraphOutTextXY(0, y - 3, std::to_string(y).c_str());
    }
}

// The pixels of the top seven rows of an 8 x 8 glyph at (x, y): those a
// value mark clears and rewrites.
bool ShowsMark(int x, int y, char digit) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 8; ++col) {
            const bool ink = (Font8x8[static_cast<uint8_t>(digit)][row] >> (7 - col)) & 1;
            if ((PixelAt(x + col, y + row) != 0) != ink) return false;
        }
    return true;
}

// One unplaced 2-input AND wired to circuit inputs 1 and 2.
void OneUnplacedAnd() {
    DeviceCount = 1;
    CircuitInputCount = 2;
    Devices[1] = {2, 1, KindAnd};
    Sources[1][1] = {0, 1};
    Sources[1][2] = {0, 2};
}

TEST(GraphicView, GridAndPromptAtTheirWorkedNumbers) {
    struct Case {
        const char* adapter;
        int bottom, last_row;
    } cases[] = {{"vga", 459, 460}, {"ega", 329, 330}};
    for (const Case& c : cases) {
        StartBeforeShow("", c.adapter);
        OneUnplacedAnd();
        EXPECT_EQ(RunShow(), 124) << "waits for the X coordinate";
        const std::vector<uint8_t> shown = Picture();
        ClearPicture();
        DrawExpectedGrid(c.bottom, c.last_row);
        GraphOutTextXY(0, 0, " Enter X coordinate: ");
        EXPECT_EQ(Differences(Picture(), shown), "") << c.adapter;
        EXPECT_EQ(shown[10 * 640 + 30], 7) << "the grid is drawn in colour 7";
        EXPECT_EQ(ViewFlag, 'S');
    }
}

TEST(GraphicView, TypedCoordinatesShowAfterTheirPrompt) {
    struct Case {
        const char* keys;
        const char* prompt;
        const char* typed;
    } cases[] = {
        {"12", " Enter X coordinate: ", "12"},
        {"12\b7", " Enter X coordinate: ", "17"},
        {"120\n15", " Enter Y coordinate: ", "15"},
    };
    for (const Case& c : cases) {
        StartBeforeShow(c.keys);
        OneUnplacedAnd();
        EXPECT_EQ(RunShow(), 124);
        const std::vector<uint8_t> shown = Picture();
        ClearPicture();
        DrawExpectedGrid(459, 460);
        GraphOutTextXY(0, 0, c.prompt);
        GraphOutTextXY(168, 0, c.typed);
        EXPECT_EQ(Differences(Picture(), shown), "") << c.keys;
    }
}

// Device 1 an AND, device 2 a D flip-flop fed by it, device 3 an AND,
// none placed.
void AndFlipFlopAnd() {
    OneUnplacedAnd();
    DeviceCount = 3;
    Devices[2] = {2, 2, KindDFlipFlop};
    Sources[2][1] = {1, 1};
    Devices[3] = {2, 1, KindAnd};
}

TEST(GraphicView, GatesAreDrawnDuringPlacementAndFlipFlopsAfter) {
    StartBeforeShow("120\n150\n200\n100\n");
    AndFlipFlopAnd();
    EXPECT_EQ(RunShow(), 124) << "waits for device 3's X";
    EXPECT_EQ(Positions[1].X, 120);
    EXPECT_EQ(Positions[1].Y, 150);
    EXPECT_EQ(Positions[2].X, 200);
    EXPECT_EQ(Positions[2].Y, 100);
    const std::vector<uint8_t> shown = Picture();
    ClearPicture();
    DrawExpectedGrid(459, 460);
    GraphOutTextXY(0, 0, " Enter X coordinate: ");
    DrawAndSymbol(120, 150, 2);
    EXPECT_EQ(Differences(Picture(), shown), "") << "the AND on the grid in colour 7, no flip-flop yet";

    // All placed: the grid vanishes and the whole circuit is drawn in the
    // default colour under the menu bar.
    StartBeforeShow("120\n150\n200\n100\n300\n200\n");
    AndFlipFlopAnd();
    EXPECT_EQ(RunShow(), 124) << "waits in the key loop";
    const std::vector<uint8_t> final_drawing = Picture();
    ClearPicture();
    GraphSetColour(GraphMaxColour());
    GraphOutTextXY(0, 0, MenuBarText);
    DrawAndSymbol(120, 150, 2);
    DrawDFlipFlopSymbol(200, 100, 2);
    DrawAndSymbol(300, 200, 2);
    DrawValueMarks();
    DrawWires();
    EXPECT_EQ(Differences(Picture(), final_drawing), "");
    EXPECT_EQ(final_drawing[150 * 640 + 120], 15) << "drawn in the default colour";

    // A gate placed before is drawn on the grid too.
    StartBeforeShow("");
    OneUnplacedAnd();
    Positions[1] = {300, 200};
    DeviceCount = 2;
    Devices[2] = {2, 1, KindAnd};
    EXPECT_EQ(RunShow(), 124) << "waits for device 2's X";
    const std::vector<uint8_t> grid = Picture();
    ClearPicture();
    DrawExpectedGrid(459, 460);
    GraphOutTextXY(0, 0, " Enter X coordinate: ");
    DrawAndSymbol(300, 200, 2);
    EXPECT_EQ(Differences(Picture(), grid), "");
}

TEST(GraphicView, PlacedDevicesAreNotAskedFor) {
    // A device with X 5 and Y 0 counts as placed and sits at the top edge.
    StartBeforeShow("");
    OneUnplacedAnd();
    Positions[1] = {5, 0};
    EXPECT_EQ(RunShow(), 124);
    EXPECT_EQ(PixelAt(5, 30), 15) << "its bottom-left corner";
    EXPECT_EQ(PixelAt(30, 100), 0) << "no grid";
    EXPECT_EQ(Positions[1].Y, 0);

    // An X of 0 leaves the device unplaced: drawn at x 0 now, asked again
    // at the next Show. Negative coordinates are stored as typed.
    StartBeforeShow("0\n50\ns-20\n-5\n");
    OneUnplacedAnd();
    EXPECT_EQ(RunShow(), 0);
    EXPECT_EQ(CommandKey, 'S');
    EXPECT_EQ(Positions[1].X, 0);
    EXPECT_EQ(Positions[1].Y, 50);
    EXPECT_EQ(PixelAt(0, 80), 15) << "drawn at x 0";
    EXPECT_EQ(RunShow(), 124);
    EXPECT_EQ(Positions[1].X, -20);
    EXPECT_EQ(Positions[1].Y, -5);
}

TEST(GraphicView, AnEmptyCircuitShowsOnlyTheMenuBar) {
    StartBeforeShow("ecI");
    EXPECT_EQ(RunShow(), 124) << "E, C and I keep the view";
    const std::vector<uint8_t> shown = Picture();
    ClearPicture();
    GraphOutTextXY(0, 0, MenuBarText);
    EXPECT_EQ(Differences(Picture(), shown), "");
}

TEST(GraphicView, KeysEndTheViewAndStayInCommandKey) {
    struct Case {
        const char* keys;
        char command_key;
        const char* left_waiting;
    } cases[] = {
        {"g", 'G', ""},
        {"{Esc}", 27, ""},
        {"\n", 13, ""},
        {"eq", 'Q', ""},
        {"{Up}", 0, "H"},   // the first code of an extended key; its scan code 72 stays
    };
    for (const Case& c : cases) {
        StartBeforeShow(c.keys);
        OneUnplacedAnd();
        Positions[1] = {100, 100};
        EXPECT_EQ(RunShow(), 0) << c.keys;
        EXPECT_EQ(CommandKey, c.command_key) << c.keys;
        EXPECT_EQ(ViewFlag, 'S');
        EXPECT_TRUE(GraphActive()) << "the command loop restores the text screen";
        std::string waiting;
        while (MachineKeyWaiting()) waiting += static_cast<char>(MachinePopKey());
        EXPECT_EQ(waiting, c.left_waiting) << c.keys;
    }
}

TEST(GraphicView, GraphicsErrorIsReportedAndTheLibraryEndsTheProgram) {
    PrepareMachine("");   // no driver registered: graphics cannot start
    ResetProgramState();
    TextScreenMode = TextModeFont8x8;
    ConsoleSetTextMode(TextScreenMode);
    EXPECT_EQ(RunShow(), 1);
    EXPECT_EQ(HeadlessTranscript(),
              "Graphics error: Graphics driver not found\nBGI Error: Graphics not initialized (use InitGraph)\n");
}

// The half adder: device 1 XOR and device 2 AND, both on circuit inputs 1
// and 2, shown at (100, 100) and (100, 200).
const CircuitSpec HalfAdder = {2, {{KindXor, {{0, 1}, {0, 2}}}, {KindAnd, {{0, 1}, {0, 2}}}}, {{1}, {2}}};

TEST(GraphicView, InputsAndEvaluateUpdateTheMarks) {
    const std::string setup = NewCircuitKeys(HalfAdder) + "s100\n100\n100\n200\n";
    ProgramRun run = RunProgram(setup + "i10");
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_TRUE(ShowsMark(91, 102, '1')) << "XOR input 1";
    EXPECT_TRUE(ShowsMark(91, 112, '0')) << "XOR input 2";
    EXPECT_TRUE(ShowsMark(132, 107, '0')) << "nothing evaluated yet";

    for (const char* evaluate : {"e", "E"}) {
        run = RunProgram(setup + "i10" + evaluate);
        EXPECT_TRUE(ShowsMark(132, 107, '1')) << evaluate << ": XOR of 1 and 0";
        EXPECT_TRUE(ShowsMark(132, 207, '0')) << evaluate << ": AND of 1 and 0";
        EXPECT_EQ(run.transcript.find("TRUE"), std::string::npos) << "the view prints no outputs report";
    }
    run = RunProgram(setup + "I11e");
    EXPECT_TRUE(ShowsMark(132, 107, '0'));
    EXPECT_TRUE(ShowsMark(132, 207, '1'));
    EXPECT_TRUE(ShowsMark(91, 212, '1')) << "AND input 2";

    // The graphic input prompt while the view is up, erased when done.
    run = RunProgram(setup + "i1");
    EXPECT_TRUE(ShowsMark(232, 10, '2')) << "asks for input 2";
    run = RunProgram(setup + "i10");
    for (int y = 10; y <= 18; ++y)
        for (int x = 0; x <= 232; ++x) ASSERT_EQ(PixelAt(x, y), 0) << x << "," << y;
}

TEST(GraphicView, ClockUpdatesTheFlipFlopMarks) {
    // A D flip-flop with D on circuit input 1 and its clock pin on the clock.
    const CircuitSpec circuit = {1, {{KindDFlipFlop, {{0, 1}, {0, 0}}}}, {{1, 1}}};
    const std::string setup = NewCircuitKeys(circuit) + "s100\n100\ni1";
    RunProgram(setup);
    EXPECT_TRUE(ShowsMark(137, 102, '0'));
    EXPECT_TRUE(ShowsMark(137, 122, '0'));
    EXPECT_TRUE(ShowsMark(91, 102, '1')) << "D";
    RunProgram(setup + "c");
    EXPECT_TRUE(ShowsMark(137, 102, '1')) << "Q";
    EXPECT_TRUE(ShowsMark(137, 122, '0')) << "Q-bar";
    EXPECT_TRUE(ShowsMark(91, 112, '0')) << "the clock pin ends at 0";
}

TEST(GraphicView, TheEndingKeyRunsAsTheNextCommand) {
    const std::string shown = NewCircuitKeys(HalfAdder) + "s100\n100\n100\n200\n";
    // S: straight back into the view, which asks nothing more.
    ProgramRun run = RunProgram(shown + "s");
    EXPECT_EQ(run.exit_code, 124);
    const std::string again = "mode text 259\nmode graphics 640 480\nmode graphics 640 480\nexit 124\n";
    ASSERT_GE(run.events.size(), again.size());
    EXPECT_EQ(run.events.substr(run.events.size() - again.size()), again);
    EXPECT_EQ(Machine.display, DisplayKind::Graphics);

    // Q: the quit question at once.
    run = RunProgram(shown + "qy");
    EXPECT_EQ(run.exit_code, 0);
    const std::string question = "\nReturn to DOS? (Y/N) \n";
    EXPECT_EQ(run.transcript.substr(run.transcript.size() - question.size()), question);

    // An extended key names no command: both its codes are gone (72 would be H).
    run = RunProgram(shown + "{Up}");
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(run.transcript.find("No Help"), std::string::npos);
}

std::vector<std::string> ScreenRows(const std::string& screen) {
    std::vector<std::string> rows(1);   // index 0 unused: rows count from 1
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

// The whole text page comes back after the view, in each text mode: the
// 80 x 50 screen of a VGA, the 80 x 43 of an EGA and the 80 x 25 of a CGA,
// every row below line 22 too, and the cursor where it was.
TEST(GraphicView, EscapeBringsBackTheWholeTextScreenAndTheCursor) {
    const struct {
        const char* adapter;
        size_t rows;
    } cases[] = {{"vga", 50}, {"ega", 43}, {"cga", 25}};
    for (const auto& c : cases) {
        // Refused quits and Help texts down to the last row, so that the
        // window has scrolled and every row holds text.
        const std::string before_keys = "qnqn" + std::string(20, 'h');
        const ProgramRun before = RunProgram(before_keys, c.adapter);
        ASSERT_EQ(ScreenRows(before.screen).size(), c.rows + 1) << c.adapter;   // with the unused row 0
        const std::string before_memory(reinterpret_cast<const char*>(ConsoleTextMemory()), c.rows * 160);
        const ProgramRun after = RunProgram(before_keys + "s{Esc}", c.adapter);
        EXPECT_EQ(Machine.display, DisplayKind::Text);
        EXPECT_EQ(after.screen, before.screen) << c.adapter;
        // Characters and colours alike.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ConsoleTextMemory()), c.rows * 160), before_memory)
            << c.adapter;

        // The cursor is back where it was: the next Help follows the last one.
        EXPECT_EQ(RunProgram(before_keys + "s{Esc}h", c.adapter).screen, RunProgram(before_keys + "h", c.adapter).screen)
            << c.adapter;
    }
}

TEST(GraphicView, CgaDrawsWiderSymbols) {
    const CircuitSpec circuit = {2, {{KindAnd, {{0, 1}, {0, 2}}}}, {{1}}};
    const ProgramRun run = RunProgram(NewCircuitKeys(circuit) + "s100\n50\n", "cga");
    EXPECT_EQ(run.exit_code, 124);
    EXPECT_EQ(AspectX, 4167);
    // r = AspectRadius(15) = 35: the front's tip at x 150, the lead to 160.
    EXPECT_NE(PixelAt(150, 65), 0);
    EXPECT_NE(PixelAt(160, 65), 0);
    EXPECT_EQ(PixelAt(161, 65), 0);
    EXPECT_TRUE(ShowsMark(152, 57, '0')) << "the output mark 2 pixels right of the tip";
}

}  // namespace
