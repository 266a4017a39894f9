// SPDX-License-Identifier: MIT
// The main program: start-up, title screen, menu bar, the command loop,
// Help and Quit.
#include "shell/main_program.h"

#include "circuit/circuit.h"
#include "circuit/program_state.h"
#include "construction/alter_menu.h"
#include "construction/gates_listing.h"
#include "construction/new_circuit.h"
#include "files/file_menu.h"
#include "screen/menu_bar.h"
#include "screen/screen_save.h"
#include "services/console.h"
#include "services/graphics.h"
#include "services/session.h"
#include "shell/recovery_file.h"
#include "simulation/engine.h"
#include "simulation/input_values.h"
#include "simulation/outputs_report.h"
#include "simulation/truth_table.h"
#include "view/graphic_view.h"

namespace {

constexpr const char* TitleVersionLine = "   Verison 1.1   ";
constexpr const char* TitleCreditLine1 = "A digital logic simulator";
constexpr const char* TitleCreditLine2 = "Gates, flip-flops and truth tables";

// Registers the three drivers and two stroked fonts held in the program.
void RegisterDriversAndFonts() {
    static const struct {
        GraphRegistration what;
        const char* name;
    } registrations[] = {
        {RegisterCgaDriver, "CGA"},     {RegisterEgaVgaDriver, "EGA/VGA"}, {RegisterHercDriver, "Herc"},
        {RegisterGothicFont, "Gothic"}, {RegisterSmallFont, "Small"},
    };
    for (const auto& registration : registrations)
        if (GraphRegister(registration.what) < 0) AbortOnRegistrationError(registration.name);
}

// The text mode for each detected driver code (1..10); 0 for none.
int16_t TextModeForDriver(int driver) {
    switch (driver) {
    case 1: case 2: case 4: case 8:
        return 3;
    case 3: case 9:
        return 259;
    case 5: case 7: case 10:
        return 7;
    case 6:
        return 3;   // IBM8514 has no row of its own: the 80 x 25 colour mode
    default:
        return 0;
    }
}

void ShowTitleScreen() {
    GraphSetColour(7);
    GraphSetTextStyle(GothicFont, HorizontalDirection, 5);
    const int title_y = GraphMaxY() / 3;
    GraphOutTextXY(60, title_y, "Korvane");
    ConsoleDelay(1000);
    GraphSetTextStyle(SmallFont, HorizontalDirection, 6);
    GraphOutTextXY(220, title_y + 50, TitleVersionLine);
    GraphOutTextXY(220, title_y + 70, TitleCreditLine1);
    GraphOutTextXY(220, title_y + 90, TitleCreditLine2);
    ConsoleDelay(3000);
}

void StartUp() {
    RegisterDriversAndFonts();
    TextScreenMode = 0;
    int16_t detected_mode = 0;
    GraphDetect(&GraphDriver, &detected_mode);
    TextScreenMode = TextModeForDriver(GraphDriver);
    if (GraphDriver < 1 || GraphDriver > 10) {
        ConsoleWriteText("No graphics card detected! ");
        ConsoleWriteLineEnd();
        SessionExit(0);
    }
    ConsoleSetTextMode(TextScreenMode);
    EnterGraphicsMode();
    ShowTitleScreen();
    ConsoleSetTextMode(TextScreenMode);
    ClearCircuit();
    ArmRecoveryFile();
    DrawMenuBar();
    if (const char* start_file = SessionStartFile()) LoadNamedCircuit(start_file, SessionStartFileOnDisk());
}

// The quit question: 'q' in CommandKey after Y, a blank otherwise.
void AskQuit() {
    ConsoleWriteLineEnd();
    ConsoleWriteText("Return to DOS? (Y/N) ");
    ConsoleWriteLineEnd();
    while (!ConsoleKeyPressed()) {
    }
    // An extended key (0 and a scan code) answers no; both codes are
    // taken, so its scan code never runs as a command.
    const uint8_t key = ConsoleReadKey();
    if (key == 0) ConsoleReadKey();
    CommandKey = static_cast<char>(ConsoleUpCase(key));
    if (CommandKey == 'Y') {
        CommandKey = 'q';
        return;
    }
    CommandKey = ' ';
    ConsoleWriteLineEnd();
    ConsoleWriteText("Remaining in Korvane");
    ConsoleWriteLineEnd();
    ConsoleWriteLineEnd();
}

// Step 1 of a pass: the text screen back after the graphic view, or the
// next key. An extended key (0 and a scan code) names no command; both
// codes are consumed.
void TakeNextCommandKey() {
    if (ViewFlag == 'S') {
        ConsoleSetTextMode(TextScreenMode);
        ViewFlag = 'N';
        RestoreWholeTextScreen();
        if (CommandKey == 0 && ConsoleKeyPressed()) ConsoleReadKey();
        return;
    }
    while (!ConsoleKeyPressed()) {
    }
    const uint8_t key = ConsoleReadKey();
    if (key == 0) ConsoleReadKey();
    CommandKey = static_cast<char>(ConsoleUpCase(key));
}

// Step 2: the separate tests, in their order; a command that changes
// CommandKey changes what the later tests see.
void DispatchCommandKey() {
    if (CommandKey == 'E') {
        EvaluateCircuit();
        ReportCircuitOutputs();
    }
    if (CommandKey == 'C') {
        ClockCycle();
        ReportCircuitOutputs();
    }
    if (CommandKey == 'N') {
        ClearCircuit();
        EnterNewCircuit();
    }
    if (CommandKey == 'I') EnterInputValues();
    if (CommandKey == 'G') ListGates();
    if (CommandKey == 'H') ShowHelp();
    if (CommandKey == 'T') PrintTruthTable();
    if (CommandKey == 'A') AlterCircuit();
    if (CommandKey == 'F') FileMenu();
    if (CommandKey == 'Q') AskQuit();
    if (CommandKey == 'S') ShowCircuit();
}

}  // namespace

void AbortOnRegistrationError(const char* name) {
    ConsoleWriteText(name);
    ConsoleWriteText(": ");
    ConsoleWriteText(GraphErrorMsg(GraphResult()));
    ConsoleWriteLineEnd();
    SessionExit(1);
}

void ShowHelp() {
    ConsoleWriteLineEnd();
    ConsoleWriteText("No Help for this revision.");
    ConsoleWriteLineEnd();
    ConsoleWriteLineEnd();
}

void MainProgram() {
    ResetProgramState();
    StartUp();
    do {
        TakeNextCommandKey();
        DispatchCommandKey();
    } while (CommandKey != 'q');
    ConsoleSetTextMode(TextMode80x25Colour);
    SessionExit(0);
}
