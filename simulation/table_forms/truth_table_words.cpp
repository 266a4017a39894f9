// SPDX-License-Identifier: MIT
// The word-wide truth table: the circuit compiled into a short program over
// "slots" (64-bit words, bit b for row base + b), run once per 64 rows.
#include "simulation/table_forms/truth_table_words.h"

#include <cstdint>
#include <cstring>

#include "circuit/circuit.h"
#include "simulation/device_rules.h"
#include "simulation/table_forms/truth_table_block_text.h"
#include "simulation/table_forms/truth_table_rows.h"
#include "simulation/table_forms/truth_table_sequential.h"

namespace {

// The slots: 0 all rows false, 1 all rows true, 2..16 circuit inputs 1 to
// 15, then Q and Q-bar of each device.
constexpr int FalseSlot = 0;
constexpr int TrueSlot = 1;
constexpr int MaxRowInputs = 15;
int CircuitInputSlot(int k) { return 1 + k; }
int QSlot(int i) { return MaxRowInputs + 2 * i; }
int QBarSlot(int i) { return MaxRowInputs + 2 * i + 1; }
constexpr int SlotCount = MaxRowInputs + 2 * MaxDevices + 2;

// A device of the program: its kind and the slots its input pins read in
// the pass in device order, pin j in slots[j] (the pins its rule reads), or
// for a code that is no kind, whose Q stays as it is, the slot hold_slot.
struct WordDevice {
    uint8_t kind;
    int read;
    uint8_t slots[MaxPins + 1];   // index 0 unused
    uint8_t hold_slot;
};

// A circuit output's digit: a slot of a device in use, or a digit that
// no row changes.
struct WordTap {
    int slot;   // a device's Q or Q-bar, or for a digit no row changes the slot of all 0 or all 1
};

struct WordProgram {
    int inputs;
    int devices;
    bool in_cone[MaxDevices + 1];        // the devices the outputs need; index 0 unused
    bool by_words[MaxDevices + 1];       // the devices computed here, the cone among them; index 0 unused
    bool whole_circuit;                  // every device in use is computed here
    WordDevice device[MaxDevices + 1];   // index 0 unused
    int outputs;
    WordTap tap[MaxCircuitOutputs + 1];  // index 0 unused
    int fed_count;                       // the cone's devices that those outside it read
    const uint8_t* fed;
};
WordProgram Program;

// Four blocks of 64 rows computed side by side (the words of WordLogic):
// the program's steps are looked up once for the group's 256 rows.
constexpr int Lanes = WordLanes;
constexpr int GroupRows = 64 * Lanes;
LaneWords Slots[SlotCount];   // lane l: the rows 64 l to 64 l + 63 of the group

// The word of a slot for the block of rows from base (a multiple of 64)
// in the group last computed.
uint64_t SlotWord(int slot, int base) { return Slots[slot].lane[(base / 64) % Lanes]; }

// The slot of a value no row writes: only 0 and 1 have one.
bool FixedSlot(uint8_t value, int* slot) {
    if (value > 1) return false;
    *slot = value == 0 ? FalseSlot : TrueSlot;
    return true;
}

// The slot that input pin j of device i reads at the end of a row: the
// clock pins hold 0 by then, the pins wired to circuit inputs and devices
// hold what the pass in device order gathered into them, every other pin
// what it held before the table. False for a circuit this program cannot
// run.
bool PinSlot(int i, int j, int* slot) {
    if (j > InputPinsOf(i)) return FixedSlot(InputValues[i][j], slot);
    const InputSource& source = Sources[i][j];
    const int d = source.SourceDevice, p = source.SourcePin;
    if (d == 0 && p == 0) {
        *slot = FalseSlot;
    } else if (d == 0) {
        if (p <= Program.inputs) *slot = CircuitInputSlot(p);
        else if (p <= MaxCircuitInputs) return FixedSlot(CircuitInputValues[p], slot);
        else *slot = FalseSlot;
    } else {
        if (d >= i) return false;   // a back reference or a loop: the row before counts
        if (p == 1) *slot = QSlot(d);
        else if (p == 2) *slot = QBarSlot(d);
        else if (IsPinNumber(p)) return FixedSlot(OutputValues[d][p], slot);
        else *slot = FalseSlot;
    }
    return true;
}

bool CompileDevice(int i) {
    WordDevice& device = Program.device[i];
    const uint8_t kind = Devices[i].Kind;
    const int pins = InputPinsOf(i);
    if (IsFlipFlop(kind)) return false;
    device.kind = kind;
    device.read = PinsReadByGate(kind, pins);
    if (!IsGate(kind)) {
        int slot;
        if (!FixedSlot(OutputValues[i][1], &slot)) return false;
        device.hold_slot = static_cast<uint8_t>(slot);
    }
    for (int j = 1; j <= device.read; ++j) {
        int slot;
        if (!PinSlot(i, j, &slot)) return false;
        device.slots[j] = static_cast<uint8_t>(slot);
    }
    // The pins the device gathers but does not compute with must read this
    // row's values too: a back reference there leaves in the pin what the
    // rows before made, which the last row's run would not.
    for (int j = device.read + 1; j <= pins; ++j) {
        int slot;
        if (!PinSlot(i, j, &slot)) return false;
    }
    return true;
}

void CompileTap(int k) {
    const int d = CircuitOutputs[k].Device, p = CircuitOutputs[k].Pin;
    WordTap& tap = Program.tap[k];
    if (d >= 1 && d <= Program.devices && (p == 1 || p == 2))
        tap.slot = p == 1 ? QSlot(d) : QBarSlot(d);
    else
        tap.slot = OutputValueAt(d, p) != 0 ? TrueSlot : FalseSlot;
}

// The cone of the circuit outputs: the devices in use whose Q or Q-bar an
// output shows, and every device in use that drives a pin of one in the
// cone, down to the circuit inputs.
void FindCone() {
    for (bool& in : Program.in_cone) in = false;
    for (int k = 1; k <= Program.outputs; ++k) {
        const int d = CircuitOutputs[k].Device, p = CircuitOutputs[k].Pin;
        if (d >= 1 && d <= Program.devices && (p == 1 || p == 2)) Program.in_cone[d] = true;
    }
    for (int i = Program.devices; i >= 1; --i) {   // a forward cone: drivers are numbered below
        if (!Program.in_cone[i]) continue;
        for (int j = 1; j <= InputPinsOf(i); ++j) {
            const int d = Sources[i][j].SourceDevice;
            if (d >= 1 && d <= Program.devices) Program.in_cone[d] = true;
        }
    }
}

// Whether every device that drives a pin of device i in use is computed here.
bool DriversByWords(int i) {
    for (int j = 1; j <= InputPinsOf(i); ++j) {
        const int d = Sources[i][j].SourceDevice;
        if (d >= 1 && d <= Program.devices && !Program.by_words[d]) return false;
    }
    return true;
}

// The devices computed here: those the program can compute, each from
// devices computed here. The cone must be among them.
bool ChooseDevices() {
    Program.whole_circuit = true;
    for (int i = 1; i <= Program.devices; ++i) {
        Program.by_words[i] = DriversByWords(i) && CompileDevice(i);
        if (Program.in_cone[i] && !Program.by_words[i]) return false;
        Program.whole_circuit = Program.whole_circuit && Program.by_words[i];
    }
    return true;
}

// The program of the cone, and the rows of the devices outside it beside
// it; false when the cone is not forward and free of flip-flops, or the
// devices outside cannot be run beside it.
bool CompileProgram() {
    Program.inputs = CircuitInputsInUse();
    Program.devices = DevicesInUse();
    Program.outputs = CircuitOutputsInUse();
    if (Program.inputs > MaxRowInputs) return false;
    FindCone();
    if (!ChooseDevices()) return false;
    for (int k = 1; k <= Program.outputs; ++k) CompileTap(k);
    Program.fed_count = 0;
    if (Program.whole_circuit) return true;
    bool outside[MaxDevices + 1];
    for (int i = 0; i <= MaxDevices; ++i) outside[i] = !Program.by_words[i];
    Program.fed_count = PlanRowsBesides(outside, &Program.fed);
    return Program.fed_count >= 0;
}

// A device's Q over a group's rows by its gate's rule, or the Q it holds.
LaneWords DeviceWords(const WordDevice& device) {
    if (!IsGate(device.kind)) return Slots[device.hold_slot];
    return GateQAt<WordLogic>(device.kind, [&device](int j) { return Slots[device.slots[j]]; }, device.read);
}

// Circuit input k over rows base..base+63 (base a multiple of 64): the
// bit k - 1 of each row number.
uint64_t InputWord(int k, int base) {
    static const uint64_t low_bits[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                         0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
    if (k <= 6) return low_bits[k - 1];
    return ((base >> (k - 1)) & 1) ? ~uint64_t{0} : 0;
}

// Every device computed here over the rows group to group + 255 (group a
// multiple of 256).
void EvaluateGroup(int group) {
    for (int l = 0; l < Lanes; ++l) {
        Slots[FalseSlot].lane[l] = 0;
        Slots[TrueSlot].lane[l] = ~uint64_t{0};
        for (int k = 1; k <= Program.inputs; ++k) Slots[CircuitInputSlot(k)].lane[l] = InputWord(k, group + 64 * l);
    }
    for (int i = 1; i <= Program.devices; ++i) {
        if (!Program.by_words[i]) continue;
        const LaneWords q = DeviceWords(Program.device[i]);
        Slots[QSlot(i)] = q;
        Slots[QBarSlot(i)] = WordLogic::Not(q);
    }
}

// Row base + b's line to `out`, its digits read from the outputs' words.
void WriteRowLine(const TruthTableOutput& out, int base, int b) {
    char digits[MaxCircuitOutputs] = {};
    for (int k = Program.outputs; k >= 1; --k)
        digits[Program.outputs - k] = static_cast<char>('0' + ((SlotWord(Program.tap[k].slot, base) >> b) & 1));
    PutRowLine(out, base + b, Program.inputs, digits, Program.outputs);
}

// The block's rows at once, in the room `out` gives.
void WriteBlockLines(const TruthTableOutput& out, int base, int rows) {
    uint64_t shown[MaxCircuitOutputs];
    for (int k = Program.outputs; k >= 1; --k) shown[Program.outputs - k] = SlotWord(Program.tap[k].slot, base);
    WriteBlockRows(out, base, rows, shown);
}

// Row base + b of the devices outside the cone, given the Q the cone's
// devices they read end the row with.
void RunRowOutsideCone(int base, int b) {
    uint8_t fed_q[MaxDevices];
    for (int n = 0; n < Program.fed_count; ++n) fed_q[n] = (SlotWord(QSlot(Program.fed[n]), base) >> b) & 1;
    RunRowBesides(base + b, fed_q);
}

// Leaves in OutputValues the Q and Q-bar of every device in use as row
// base + b leaves them.
void LeaveOutputs(int base, int b) {
    for (int i = 1; i <= Program.devices; ++i) {
        if (!Program.by_words[i]) continue;
        OutputValues[i][1] = (SlotWord(QSlot(i), base) >> b) & 1;
        OutputValues[i][2] = OutputValues[i][1] ^ 1;
    }
    if (!Program.whole_circuit) LeaveRowsBesides();
}

}  // namespace

bool WriteRowsByWords(const TruthTableOutput& out, int last_row) {
    if (last_row < 0 || !CompileProgram()) return false;
    // Rows outside the cone run one at a time, and may sound between rows:
    // their block waits only where the signals are held.
    const bool in_blocks = out.room != nullptr && Program.outputs <= 8 && (Program.whole_circuit || TableSignalsHeld());
    if (in_blocks) ReadyBlockText(Program.inputs, Program.outputs);
    for (int base = 0; base <= last_row; base += 64) {
        if (base % GroupRows == 0) EvaluateGroup(base);
        const int rows = last_row - base < 63 ? last_row - base + 1 : 64;
        if (in_blocks) {
            for (int b = 0; b < rows && !Program.whole_circuit; ++b) RunRowOutsideCone(base, b);
            WriteBlockLines(out, base, rows);
        } else {
            for (int b = 0; b < rows; ++b) {
                if (!Program.whole_circuit) RunRowOutsideCone(base, b);
                WriteRowLine(out, base, b);
            }
        }
        if (base + rows - 1 == last_row) LeaveOutputs(base, rows - 1);
    }
    return true;
}
