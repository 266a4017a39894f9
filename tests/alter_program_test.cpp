// SPDX-License-Identifier: MIT
// The Alter command in the whole program: a circuit entered with New,
// changed through the menus, and seen afterwards in the Gates listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "machine/machine.h"
#include "tests/support/program_run.h"

namespace {

// New: 2 circuit inputs, 1 output, one 2-input AND on circuit inputs 1
// and 2; the output shows it. Then Gates, so the screen holds text.
const std::string NewAndGate = "n2\n1\n1\n1\n2\n0\n1\n0\n2\n1\ng";

std::vector<uint8_t> ColourTextMemory() {
    return std::vector<uint8_t>(MachineTextMemory(), MachineTextMemory() + Machine.text_rows * 160);
}

TEST(AlterProgram, ClosingTheMenusLeavesScreenAndCursorAsTheyWere) {
    // Help after the menus writes where the cursor stood before them; with
    // the menus in between, the final screen, colours included, is the same.
    const ProgramRun plain = RunProgram(NewAndGate + "h");
    const std::vector<uint8_t> plain_memory = ColourTextMemory();
    for (const char* path : {"q", "gid", "cid", "cic", "coc", "x{Esc}Q"}) {
        SCOPED_TRACE(path);
        const ProgramRun altered = RunProgram(NewAndGate + "a" + path + "h");
        EXPECT_EQ(altered.exit_code, 124);
        EXPECT_EQ(altered.screen, plain.screen);
        EXPECT_TRUE(ColourTextMemory() == plain_memory);
        EXPECT_EQ(Devices[1].NumInputs, 2);
        EXPECT_EQ(DeviceCount, 1);
    }
}

TEST(AlterProgram, AScreenTakenWhileTheMenusAreOpenShowsTheBoxesOverTheText) {
    const std::string file = testing::TempDir() + "alter_gate_box.txt";
    const ProgramRun run = RunProgram(NewAndGate + "ag{screen " + file + "}m");
    EXPECT_EQ(run.exit_code, 124);
    std::ifstream in(file);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    std::remove(file.c_str());
    ASSERT_GE(rows.size(), 14u);
    EXPECT_EQ(rows[0].rfind("New   Inputs \u250c Alter \u2500", 0), 0u) << rows[0];
    EXPECT_NE(rows[6].find("\u2514\u250c Gate \u2500"), std::string::npos);
    EXPECT_NE(rows[8].find("\u2502 Type             \u2502"), std::string::npos);
    EXPECT_NE(rows[11].find("\u2502 Move             \u2502"), std::string::npos);
    EXPECT_NE(rows[13].find("\u2514\u2500\u2500"), std::string::npos);
}

TEST(AlterProgram, EditsShowInTheGatesListing) {
    const std::string script = NewAndGate +
                               "aga6\n1\n"          // Gate, Add: device 2, an INVERTER fed by device 1
                               "agia1\n0\n0\n"      // Gate, Inputs, Add: device 1 pin 3 on the clock
                               "aGT1\n2\n"          // Gate, Type: device 1 becomes an OR
                               "agm1\n300\n120\n"   // Gate, Move: device 1 to (300, 120)
                               "acia"               // Circuit, Inputs, Add: 3 circuit inputs
                               "acoa2\n"            // Circuit, Outputs, Add: device 2, pin 1 unasked
                               "agic2\n1\n0\n3\n"   // Gate, Inputs, Change: device 2 pin 1 on circuit input 3
                               "g";
    const ProgramRun run = RunProgram(script);
    EXPECT_EQ(run.exit_code, 124);
    const std::string listing = run.transcript.substr(run.transcript.rfind("\nDevice Number  1"));
    EXPECT_EQ(listing,
              "\nDevice Number  1 OR                     State\n"
              "Pin Number 1 Circuit input  1           FALSE\n"
              "Pin Number 2 Circuit input  2           FALSE\n"
              "Pin Number 3 Circuit Clock              FALSE\n"
              "Output Pin Number 1                     FALSE\n"
              "\nDevice Number  2 INVERTER               State\n"
              "Pin Number 1 Circuit input  3           FALSE\n"
              "Output Pin Number 1                     FALSE\n"
              "\nCircuit Outputs\n"
              "Device 1  Pin 1\n"
              "Device 2  Pin 1\n\n");
    EXPECT_NE(run.transcript.find("There were 2 circuit inputs.\nThere are now 3 circuit inputs.\n"), std::string::npos);
    EXPECT_EQ(run.transcript.find("The number of inputs is now one."), std::string::npos);   // only for type 6
    EXPECT_EQ(CircuitInputCount, 3);
    EXPECT_EQ(Positions[1].X, 300);
    EXPECT_EQ(Positions[1].Y, 120);
    EXPECT_EQ(Positions[2].X, 0);   // the added device is not placed yet
}

}  // namespace
