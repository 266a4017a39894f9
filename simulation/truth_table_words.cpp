// The word-wide truth table: the circuit compiled into a short program over
// "slots" (64-bit words, bit b for row base + b), run once per 64 rows.
#include "simulation/truth_table_words.h"

#include <cstdint>
#include <cstring>

#include "shell/circuit.h"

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

enum class WordOp : uint8_t { And, Or, Nand, Nor, Xor, Inverter, Hold };

// A device of the program: its op and the slots its input pins read in
// the pass in device order (the pins that op reads: a fold's pins 1, 2
// and 3..NumInputs, XOR's 1 and 2, the INVERTER's 1, none for Hold, a
// code that is no kind, whose Q stays as it is, in slot hold_slot).
struct WordDevice {
    WordOp op;
    int pin_count;
    uint8_t slots[MaxPins];
    uint8_t hold_slot;
};

// A circuit output's digit: a slot of a device in use, or a digit that
// no row changes.
struct WordTap {
    bool fixed;
    char digit;
    int slot;
};

struct WordProgram {
    int inputs;
    int devices;
    WordDevice device[MaxDevices + 1];   // index 0 unused
    int outputs;
    WordTap tap[MaxCircuitOutputs + 1];  // index 0 unused
};
WordProgram Program;
uint64_t Slots[SlotCount];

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
    if (kind >= KindDFlipFlop && kind <= KindJKFlipFlop) return false;
    device.pin_count = 0;
    if (kind >= KindAnd && kind <= KindNor) {
        device.op = static_cast<WordOp>(static_cast<int>(WordOp::And) + (kind - KindAnd));
        device.pin_count = pins > 2 ? pins : 2;
    } else if (kind == KindXor) {
        device.op = WordOp::Xor;
        device.pin_count = 2;
    } else if (kind == KindInverter) {
        device.op = WordOp::Inverter;
        device.pin_count = 1;
    } else {
        device.op = WordOp::Hold;
        int slot;
        if (!FixedSlot(OutputValues[i][1], &slot)) return false;
        device.hold_slot = static_cast<uint8_t>(slot);
    }
    for (int j = 1; j <= device.pin_count; ++j) {
        int slot;
        if (!PinSlot(i, j, &slot)) return false;
        device.slots[j - 1] = static_cast<uint8_t>(slot);
    }
    // The pins the device gathers but does not compute with must read this
    // row's values too: a back reference there leaves in the pin what the
    // rows before made, which the last row's replay would not.
    for (int j = device.pin_count + 1; j <= pins; ++j) {
        int slot;
        if (!PinSlot(i, j, &slot)) return false;
    }
    return true;
}

void CompileTap(int k) {
    const int d = CircuitOutputs[k].Device, p = CircuitOutputs[k].Pin;
    WordTap& tap = Program.tap[k];
    tap.fixed = !(d >= 1 && d <= Program.devices && (p == 1 || p == 2));
    tap.digit = OutputValueAt(d, p) != 0 ? '1' : '0';
    tap.slot = tap.fixed ? FalseSlot : (p == 1 ? QSlot(d) : QBarSlot(d));
}

bool CompileProgram() {
    Program.inputs = CircuitInputsInUse();
    Program.devices = DevicesInUse();
    Program.outputs = CircuitOutputsInUse();
    if (Program.inputs > MaxRowInputs) return false;
    for (int i = 1; i <= Program.devices; ++i)
        if (!CompileDevice(i)) return false;
    for (int k = 1; k <= Program.outputs; ++k) CompileTap(k);
    return true;
}

uint64_t Fold(const WordDevice& device) {
    const bool is_and = device.op == WordOp::And || device.op == WordOp::Nand;
    uint64_t q = Slots[device.slots[0]];
    for (int j = 1; j < device.pin_count; ++j) q = is_and ? (q & Slots[device.slots[j]]) : (q | Slots[device.slots[j]]);
    return (device.op == WordOp::Nand || device.op == WordOp::Nor) ? ~q : q;
}

uint64_t DeviceWord(const WordDevice& device) {
    switch (device.op) {
    case WordOp::Xor: return Slots[device.slots[0]] ^ Slots[device.slots[1]];
    case WordOp::Inverter: return ~Slots[device.slots[0]];
    case WordOp::Hold: return Slots[device.hold_slot];
    default: return Fold(device);
    }
}

// Circuit input k over rows base..base+63 (base a multiple of 64): the
// bit k - 1 of each row number.
uint64_t InputWord(int k, int base) {
    static const uint64_t low_bits[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL, 0xF0F0F0F0F0F0F0F0ULL,
                                         0xFF00FF00FF00FF00ULL, 0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
    if (k <= 6) return low_bits[k - 1];
    return ((base >> (k - 1)) & 1) ? ~uint64_t{0} : 0;
}

void EvaluateBlock(int base) {
    Slots[FalseSlot] = 0;
    Slots[TrueSlot] = ~uint64_t{0};
    for (int k = 1; k <= Program.inputs; ++k) Slots[CircuitInputSlot(k)] = InputWord(k, base);
    for (int i = 1; i <= Program.devices; ++i) {
        const uint64_t q = DeviceWord(Program.device[i]);
        Slots[QSlot(i)] = q;
        Slots[QBarSlot(i)] = ~q;
    }
}

// The lines of one block of rows, written to the output in one piece:
// "Inputs: 0101 Outputs: 10" and a line end for each, highest numbers first.
constexpr int MaxLineBytes = 8 + MaxRowInputs + 10 + MaxCircuitOutputs + 2;
char Block[64 * MaxLineBytes + 1];

int PutText(char* at, const char* text) {
    const size_t length = std::strlen(text);
    std::memcpy(at, text, length);
    return static_cast<int>(length);
}

// "Inputs: " and the digits of the circuit inputs above 6, the same for
// all 64 rows of a block.
char BlockHead[8 + MaxRowInputs + 1];
int BlockHeadLength;

void MakeBlockHead(int base) {
    BlockHeadLength = PutText(BlockHead, "Inputs: ");
    for (int k = Program.inputs; k > 6; --k) BlockHead[BlockHeadLength++] = ((base >> (k - 1)) & 1) ? '1' : '0';
}

// The line of row b of the block (bit b of the slots), the block's head
// first; returns its length.
int PutRowLine(char* line, int b) {
    std::memcpy(line, BlockHead, static_cast<size_t>(BlockHeadLength));
    int length = BlockHeadLength;
    for (int k = Program.inputs < 6 ? Program.inputs : 6; k >= 1; --k) line[length++] = ((b >> (k - 1)) & 1) ? '1' : '0';
    length += PutText(line + length, " Outputs: ");
    for (int k = Program.outputs; k >= 1; --k) {
        const WordTap& tap = Program.tap[k];
        line[length++] = tap.fixed ? tap.digit : (((Slots[tap.slot] >> b) & 1) ? '1' : '0');
    }
    return length + PutText(line + length, "\r\n");
}

// Rows base .. base + rows - 1, evaluated into the slots, to the output.
void WriteBlock(int base, int rows) {
    MakeBlockHead(base);
    int length = 0;
    for (int b = 0; b < rows; ++b) length += PutRowLine(Block + length, b);
    WriteTruthText(Block, length);
}

}  // namespace

bool WriteTruthRowsByWords(int last_row) {
    if (last_row < 0 || !CompileProgram()) return false;
    for (int base = 0; base <= last_row; base += 64) {
        EvaluateBlock(base);
        WriteBlock(base, last_row - base < 63 ? last_row - base + 1 : 64);
    }
    return true;
}
