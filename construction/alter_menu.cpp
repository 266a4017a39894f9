// The Alter command: up to three cascading pop-up menus over the text
// screen, the screen given back, then at most one edit in the main window.
#include "construction/alter_menu.h"

#include <cstring>

#include "construction/circuit_edits.h"
#include "platform/console.h"
#include "shell/console_routines.h"
#include "shell/screen_save.h"
#include "shell/shell_state.h"

namespace {

// One pop-up box: where it lies, its colours, its title and its items.
// The items are written one to a line below an empty first line.
struct MenuBox {
    int x1, y1, x2, y2;
    int foreground, background;
    const char* title;
    const char* items[4];   // nullptr after the last item
};

constexpr MenuBox AlterBox = {14, 1, 31, 7, 3, 1, "Alter", {" Gate", " Circuit", " Quit ", nullptr}};
constexpr MenuBox GateBox = {15, 7, 34, 14, 7, 4, "Gate", {" Type", " Inputs", " Add", " Move"}};
constexpr MenuBox CircuitBox = {15, 7, 34, 12, 7, 4, "Circuit", {" Inputs", " Outputs", nullptr, nullptr}};
constexpr MenuBox CircuitPinsBox = {16, 12, 35, 18, 7, 5, "Circuit", {" Add", " Delete", " Change", nullptr}};
constexpr MenuBox GateInputsBox = {16, 14, 35, 20, 7, 5, "Gate", {" Add", " Delete", " Change", nullptr}};

// Draws one box with its title and items; its inside stays the window.
void OpenMenuBox(const MenuBox& box) {
    SetColours(box.foreground, box.background);
    SetShortText(box.title);
    OpenBoxWindow(box.x1, box.y1, box.x2, box.y2);
    ConsoleWriteLineEnd();
    for (const char* item : box.items) {
        if (item == nullptr) break;
        ConsoleWriteText(item);
        ConsoleWriteLineEnd();
    }
}

// Waits for one of the keys in `offered` (upper-case letters) and keeps it
// in MenuChoice[level]. Keys are read one code at a time and upper-cased:
// the leading 0 of an extended key matches nothing and its scan code is
// tested like a typed character. Every other key is dropped with no sign.
void ChooseItem(int level, const char* offered) {
    for (;;) {
        while (!ConsoleKeyPressed()) {
        }
        const uint8_t key = ConsoleUpCase(ConsoleReadKey());
        MenuChoice[level] = static_cast<char>(key);
        if (key != 0 && std::strchr(offered, key) != nullptr) return;
    }
}

// The three levels of menus; leaves the chosen path in MenuChoice.
void ChoosePath() {
    OpenMenuBox(AlterBox);
    ChooseItem(1, "GCQ");
    if (MenuChoice[1] == 'G') {
        OpenMenuBox(GateBox);
        ChooseItem(2, "TIAM");
    }
    if (MenuChoice[1] == 'C') {
        OpenMenuBox(CircuitBox);
        ChooseItem(2, "IO");
    }
    if (MenuChoice[2] == 'I' || MenuChoice[2] == 'O') {
        OpenMenuBox(MenuChoice[1] == 'C' ? CircuitPinsBox : GateInputsBox);
        ChooseItem(3, "ADC");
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
