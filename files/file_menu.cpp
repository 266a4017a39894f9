// SPDX-License-Identifier: MIT
// The File command: the Files pop-up with Save, Load and Quit, the listing
// of the circuit files of the current directory and the name entry.
#include "files/file_menu.h"

#include <cerrno>
#include <cstring>

#include "circuit/program_state.h"
#include "files/circuit_file.h"
#include "screen/menu_routines.h"
#include "screen/screen_save.h"
#include "services/console.h"
#include "services/directory.h"

namespace {

constexpr const char* CircuitExtension = ".KVN";
constexpr const char* CircuitFilePattern = "*.KVN";
constexpr int ListingField = 13;   // columns of one name in the listing
constexpr int NamesPerRow = 5;
constexpr int ListedNameMax = ListingField - 1;   // a longer name is cut, ending in "~"

// A complete file name: up to 8 typed characters and the extension.
constexpr int FileNameMax = ShortTextMax + 4;

constexpr MenuBox FilesBox = {64, 1, 72, 7, 3, 1, "Files", {" Save", " Load", " Quit ", nullptr}};

// One listed name, right-aligned in its field.
void WriteListedName(const char* name) {
    char shown[ListedNameMax + 1];
    size_t length = strnlen(name, ListedNameMax + 1);
    const bool cut = length > ListedNameMax;
    if (cut) length = ListedNameMax;
    std::memcpy(shown, name, length);
    shown[length] = '\0';
    if (cut) shown[ListedNameMax - 1] = '~';
    ConsoleWriteTextWidth(shown, ListingField);
}

// The circuit files of the current directory, five to a row, in the order
// the search reports them; the window scrolls when the rows fill it.
void ListCircuitFiles() {
    SetColours(0, 7);
    SetShortText("Files");
    OpenBoxWindow(10, 13, 78, 21);
    ConsoleWriteLineEnd();
    DirectorySearch search;
    int listed = 0;
    for (int status = FindFirstFile(CircuitFilePattern, &search); status == 0; status = FindNextFile(&search)) {
        if (listed > 0 && listed % NamesPerRow == 0) ConsoleWriteLineEnd();
        WriteListedName(search.Name);
        ++listed;
    }
}

// The name entry window; the typed name (at most 8 characters) is left in
// ShortText and the cursor on the line below the prompt.
void EnterFileName(char item) {
    SetColours(7, 4);
    SetShortText(item == 'S' ? "Save" : "Load");
    OpenBoxWindow(50, 8, 78, 12);
    ConsoleWriteLineEnd();
    ConsoleWriteText("Enter file name: ");
    SetShortText("        ");
    ConsoleReadText(ShortText, ShortTextMax);
}

// A message in the name entry window with the 1000 Hz tone for 500 ms.
void Complain(const char* message) {
    ConsoleWriteText(message);
    ConsoleSound(1000);
    ConsoleDelay(500);
    ConsoleNoSound();
}

// A typed name Korvane can use: no pattern characters (* ?), and a file
// name (after any folder the typed name gives, as in "SUB/ADDER") that is
// not empty and does not begin with a point, which would make a hidden
// file that the listing and Load never see (an empty name gives ".KVN").
bool IsUsableName(const char* typed) {
    const char* slash = std::strrchr(typed, '/');
    const char* file = slash ? slash + 1 : typed;
    return file[0] != '.' && file[0] != '\0' && std::strpbrk(typed, "*?") == nullptr;
}

// The name of the file in the directory that the typed name denotes: one
// whose name is the same, or differs only in case (the same case wins).
// False when there is none.
bool FindCircuitFile(const char* name, char* found) {
    DirectorySearch search;
    bool any = false;
    for (int status = FindFirstFile(name, &search); status == 0; status = FindNextFile(&search)) {
        if (std::strlen(search.Name) > FoundNameMax) continue;
        if (!any || std::strcmp(search.Name, name) == 0) std::strcpy(found, search.Name);
        any = true;
        if (std::strcmp(search.Name, name) == 0) {
            EndFileSearch(&search);
            break;
        }
    }
    return any;
}

void SaveCircuit(const char* name) {
    char target[FoundNameMax + 1];
    if (!FindCircuitFile(name, target)) std::strcpy(target, name);
    if (!WriteCircuitFile(target)) Complain("Save failed.");
}

void LoadCircuit(const char* name) {
    char found[FoundNameMax + 1];
    if (!FindCircuitFile(name, found))
        Complain("File not found.");
    else if (CircuitFileFault fault; !ReadCircuitFile(found, &fault))
        Complain(fault == CannotReadFile ? "Cannot read the file." : "Not a circuit file.");
}

}  // namespace

void FileMenu() {
    std::memset(MenuChoice + 1, ' ', 5);
    SaveTextScreen();
    OpenMenuBox(FilesBox);
    // S, L or Q (either case), one key code at a time, kept in MenuChoice[1].
    ChooseMenuItem(1, "SLQ");
    const char item = MenuChoice[1];
    if (item != 'Q') {
        ListCircuitFiles();
        EnterFileName(item);
        char name[FileNameMax + 1];
        std::strcpy(name, ShortText);
        std::strcat(name, CircuitExtension);
        if (!IsUsableName(ShortText))
            Complain("Not a valid file name.");
        else if (item == 'S')
            SaveCircuit(name);
        else
            LoadCircuit(name);
    }
    RestoreTextScreen();
}

void LoadNamedCircuit(const char* shown, const char* disk_name) {
    SaveTextScreen();
    SetColours(7, 4);
    SetShortText("Load");
    OpenBoxWindow(50, 8, 78, 12);
    ConsoleWriteLineEnd();
    const char* slash = std::strrchr(shown, '/');
    ConsoleWriteText(slash ? slash + 1 : shown);
    ConsoleWriteLineEnd();
    CircuitFileFault fault = NoFault;
    if (!ReadCircuitFileOnDisk(disk_name, &fault)) {
        if (fault == CannotReadFile && errno == ENOENT)
            Complain("File not found.");
        else
            Complain(fault == CannotReadFile ? "Cannot read the file." : "Not a circuit file.");
    }
    RestoreTextScreen();
}
