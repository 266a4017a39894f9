// SPDX-License-Identifier: MIT
// The Alter command: up to three cascading pop-up menus over the text
// screen, the screen given back, then at most one edit in the main window.
#include "construction/alter_menu.h"

#include <cstring>

#include "circuit/program_state.h"
#include "construction/circuit_edits.h"
#include "screen/menu_routines.h"
#include "screen/screen_save.h"

namespace {

constexpr MenuBox AlterBox = {14, 1, 31, 7, 3, 1, "Alter", {" Gate", " Circuit", " Quit ", nullptr}};
constexpr MenuBox GateBox = {15, 7, 34, 14, 7, 4, "Gate", {" Type", " Inputs", " Add", " Move"}};
constexpr MenuBox CircuitBox = {15, 7, 34, 12, 7, 4, "Circuit", {" Inputs", " Outputs", nullptr, nullptr}};
constexpr MenuBox CircuitPinsBox = {16, 12, 35, 18, 7, 5, "Circuit", {" Add", " Delete", " Change", nullptr}};
constexpr MenuBox GateInputsBox = {16, 14, 35, 20, 7, 5, "Gate", {" Add", " Delete", " Change", nullptr}};

// The three levels of menus; leaves the chosen path in MenuChoice.
void ChoosePath() {
    OpenMenuBox(AlterBox);
    ChooseMenuItem(1, "GCQ");
    if (MenuChoice[1] == 'G') {
        OpenMenuBox(GateBox);
        ChooseMenuItem(2, "TIAM");
    }
    if (MenuChoice[1] == 'C') {
        OpenMenuBox(CircuitBox);
        ChooseMenuItem(2, "IO");
    }
    if (MenuChoice[2] == 'I' || MenuChoice[2] == 'O') {
        OpenMenuBox(MenuChoice[1] == 'C' ? CircuitPinsBox : GateInputsBox);
        ChooseMenuItem(3, "ADC");
    }
}

// Runs the one edit that the chosen path names; the paths without an
// edit do nothing.
void RunChosenEdit() {
    const char level2 = MenuChoice[2], level3 = MenuChoice[3];
    if (MenuChoice[1] == 'G') {
        if (level2 == 'T') ChangeGateType();
        if (level2 == 'I' && level3 == 'A') AddGateInput();
        if (level2 == 'I' && level3 == 'C') ChangeGateInput();
        if (level2 == 'A') AddGate();
        if (level2 == 'M') MoveGate();
    } else if (MenuChoice[1] == 'C') {
        if (level2 == 'I' && level3 == 'A') AddCircuitInput();
        if (level2 == 'O' && level3 == 'A') AddCircuitOutput();
        if (level2 == 'O' && level3 == 'D') DeleteCircuitOutput();
    }
}

}  // namespace

void AlterCircuit() {
    std::memset(MenuChoice + 1, ' ', 5);
    SaveTextScreen();
    ChoosePath();
    RestoreTextScreen();
    RunChosenEdit();
}
