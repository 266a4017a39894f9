// The truth table row by row on a form built for the table: each device's
// rule tabulated once over the values its pins can take, so that in the
// rows a device is computed alike whatever its kind: its pins' values read
// from the cells they were resolved to, put together into an index, and
// its new Q (and whether it sounds the SR signal) read from its table.
#include "simulation/truth_table_sequential.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "shell/circuit.h"
#include "simulation/device_rules.h"
#include "simulation/truth_table_rows.h"

namespace {

// The cells the rows read and write, laid out as the tables are (index 0
// unused): the outputs now and as they stood before the evaluate pass, the
// pins that no pass writes (those past NumInputs), the circuit inputs, and
// the two levels of the clock.
struct Cells {
    uint8_t now[MaxDevices + 1][MaxPins + 1];
    uint8_t before[MaxDevices + 1][MaxPins + 1];
    uint8_t held[MaxDevices + 1][MaxPins + 1];
    uint8_t inputs[MaxCircuitInputs + 1];
    uint8_t zero;
    uint8_t one;
};
Cells Cell;
uint8_t* const CellBase = reinterpret_cast<uint8_t*>(&Cell);

// Where a cell lies in Cells.
uint16_t At(const uint8_t* cell) { return static_cast<uint16_t>(cell - CellBase); }

// One device in one pass. Its index is made from the values of its
// `term` cells: for a gate, the sum of its read pins (a fold and XOR
// depend only on how many of them are 1); for a flip-flop, its read pins
// and its present Q as bits 0, 1, 2 and so on; for a code of no kind, its
// present Q. Terms past those read the cell that holds 0.
constexpr int MaxTerms = MaxPins;
struct Op;
using OpRun = void (*)(const Op& op);
struct Op {
    OpRun run;               // made for the op's count of terms and whether they are shifted
    uint16_t term[MaxTerms];
    uint16_t q_table;        // bit n: Q for index n
    uint16_t signal_table;   // bit n: index n sounds the SR signal
    uint16_t q, q_bar;       // the device's outputs
    uint8_t q_bit;           // for a flip-flop or no kind: the bit of the index that is its present Q
    uint8_t terms;           // the terms in use
    bool as_bits;            // the terms are bits of the index, not summed
};

struct Plan {
    int devices;
    int inputs;
    int outputs;
    bool computed[MaxDevices + 1];  // the devices computed here; index 0 unused
    int fed_count;                  // devices computed elsewhere that these read, whose Q each row is given
    uint8_t fed[MaxDevices];
    int in_order_ops;
    int evaluate_ops;
    Op evaluate_op[MaxDevices];   // the evaluate pass: clock 1, device outputs as they stood, by group
    int evaluate_groups;
    struct Group {
        void (*run)(const Op* begin, const Op* end);
        int begin, end;
    } evaluate_group[MaxDevices];
    Op in_order_op[MaxDevices];   // the pass in device order: clock 0, device outputs as they stand
    uint16_t tap[MaxCircuitOutputs + 1];   // the cell of each circuit output's digit; index 0 unused
    bool values_known;   // every cell read holds 0 or 1, which the tables need
};
Plan Form;

// The cell of source (d, p) for a pin of a device in use: a circuit
// input's, a device output's (before, in the evaluate pass, for a device in
// use and pins 1 and 2; now otherwise, which for what no pass writes holds
// the table's own value), or the clock's level in that pass.
const uint8_t* SourceCell(const InputSource& source, bool evaluate_pass) {
    const int d = source.SourceDevice, p = source.SourcePin;
    if (d == 0 && p == 0) return evaluate_pass ? &Cell.one : &Cell.zero;
    if (d == 0) return p <= MaxCircuitInputs ? &Cell.inputs[p] : &Cell.zero;
    if (!IsDeviceNumber(d) || !IsPinNumber(p)) return &Cell.zero;
    if (evaluate_pass && d <= Form.devices && p <= 2) return &Cell.before[d][p];
    return &Cell.now[d][p];
}

// The new Q of a device of `kind` with `pins` inputs for index n, by its
// rule: for a gate, n of the pins it reads at 1; for a flip-flop, bit j - 1
// of n its pin j and the next bit its present Q; for no kind, Q is n.
uint8_t TabulatedQ(uint8_t kind, int pins, int n, bool* signal) {
    const int read = PinsReadBy(kind, pins);
    uint8_t pin[MaxPins + 1] = {};
    *signal = false;
    if (IsGate(kind)) {
        for (int j = 1; j <= n; ++j) pin[j] = 1;
        return GateQ<ByteLogic>(kind, pin, read);
    }
    if (!IsFlipFlop(kind)) return static_cast<uint8_t>(n);
    for (int j = 1; j <= read; ++j) pin[j] = (n >> (j - 1)) & 1;
    *signal = SoundsForbiddenState(kind, pin);
    return FlipFlopQ(kind, pin, static_cast<uint8_t>((n >> read) & 1));
}

// Computes the device of an op of Terms terms, summed or as bits: its
// index from its terms, its new Q and Q-bar from its table; the SR signal
// sounds first where its table says.
// (The new outputs are stored before the signal sounds: nothing reads
// them meanwhile, and the call is then the last thing the run does.)
template <int Terms, bool AsBits>
void RunOpOf(const Op& op) {
    const unsigned index = [&]<int... T>(std::integer_sequence<int, T...>) {
        return (0u + ... + (unsigned{CellBase[op.term[T]]} << (AsBits ? T : 0)));
    }(std::make_integer_sequence<int, Terms>());
    const uint8_t q = (op.q_table >> index) & 1;
    CellBase[op.q] = q;
    CellBase[op.q_bar] = q ^ 1;
    if constexpr (AsBits)   // a gate, whose terms are summed, never sounds
        if ((op.signal_table >> index) & 1) [[unlikely]]
            SoundTableSignal();
}

// The run of an op of `terms` terms (1 to MaxTerms), summed or as bits.
OpRun RunOf(int terms, bool as_bits) {
    static constexpr OpRun sums[MaxTerms + 1] = {RunOpOf<0, false>, RunOpOf<1, false>, RunOpOf<2, false>,
                                                 RunOpOf<3, false>, RunOpOf<4, false>, RunOpOf<5, false>,
                                                 RunOpOf<6, false>, RunOpOf<7, false>, RunOpOf<8, false>};
    static constexpr OpRun bits[MaxTerms + 1] = {RunOpOf<0, true>, RunOpOf<1, true>, RunOpOf<2, true>,
                                                 RunOpOf<3, true>, RunOpOf<4, true>, RunOpOf<5, true>,
                                                 RunOpOf<6, true>, RunOpOf<7, true>, RunOpOf<8, true>};
    return as_bits ? bits[terms] : sums[terms];
}

// Runs ops of one form one after the other.
template <int Terms, bool AsBits>
void RunGroupOf(const Op* begin, const Op* end) {
    for (const Op* op = begin; op != end; ++op) RunOpOf<Terms, AsBits>(*op);
}

// Runs ops each by its own run.
void RunEach(const Op* begin, const Op* end) {
    for (const Op* op = begin; op != end; ++op) op->run(*op);
}

using GroupRun = void (*)(const Op* begin, const Op* end);

// The run of a group of ops of `terms` terms, summed or as bits.
GroupRun GroupRunOf(int terms, bool as_bits) {
    static constexpr GroupRun sums[MaxTerms + 1] = {
        RunGroupOf<0, false>, RunGroupOf<1, false>, RunGroupOf<2, false>, RunGroupOf<3, false>, RunGroupOf<4, false>,
        RunGroupOf<5, false>, RunGroupOf<6, false>, RunGroupOf<7, false>, RunGroupOf<8, false>};
    static constexpr GroupRun bits[MaxTerms + 1] = {
        RunGroupOf<0, true>, RunGroupOf<1, true>, RunGroupOf<2, true>, RunGroupOf<3, true>, RunGroupOf<4, true>,
        RunGroupOf<5, true>, RunGroupOf<6, true>, RunGroupOf<7, true>, RunGroupOf<8, true>};
    return as_bits ? bits[terms] : sums[terms];
}

// The evaluate pass in groups of one form each: in it no device reads what
// another writes (the outputs read are those from before the pass, and a
// flip-flop's own Q only its own op writes), so the order does not matter
// but for the SR signals, whose ops come last, in device order.
void GroupEvaluateOps() {
    auto key = [](const Op& op) { return op.signal_table != 0 ? 1000 : op.terms + (op.as_bits ? 100 : 0); };
    Op sorted[MaxDevices];
    bool taken[MaxDevices] = {};
    int count = 0;
    Form.evaluate_groups = 0;
    while (count < Form.evaluate_ops) {
        int first = 0;
        while (taken[first]) ++first;
        const int group_key = key(Form.evaluate_op[first]);
        auto& group = Form.evaluate_group[Form.evaluate_groups++];
        group.begin = count;
        for (int n = first; n < Form.evaluate_ops; ++n)
            if (!taken[n] && key(Form.evaluate_op[n]) == group_key) {
                taken[n] = true;
                sorted[count++] = Form.evaluate_op[n];
            }
        group.end = count;
        group.run = group_key == 1000 ? RunEach : GroupRunOf(sorted[group.begin].terms, sorted[group.begin].as_bits);
    }
    std::memcpy(Form.evaluate_op, sorted, sizeof sorted[0] * static_cast<size_t>(count));
}

// Whether no row writes the cell: the clock's levels, the pins past
// NumInputs, the circuit inputs no row sets, the outputs of devices not in
// use and pins 3 to 8.
bool IsFixedCell(uint16_t at) {
    const uint8_t* cell = CellBase + at;
    if (cell == &Cell.zero || cell == &Cell.one) return true;
    if (cell >= &Cell.held[0][0] && cell <= &Cell.held[MaxDevices][MaxPins]) return true;
    if (cell >= &Cell.inputs[0] && cell <= &Cell.inputs[MaxCircuitInputs]) return cell - Cell.inputs > Form.inputs;
    if (cell >= &Cell.now[0][0] && cell <= &Cell.now[MaxDevices][MaxPins]) {
        const int d = static_cast<int>((cell - &Cell.now[0][0]) / (MaxPins + 1)), p = static_cast<int>((cell - &Cell.now[0][0]) % (MaxPins + 1));
        return d > Form.devices || p > 2;
    }
    return false;
}

// Takes the terms whose cells no row writes out of the op, their values
// folded into its tables: summed, the tables move down by their sum; as
// bits, each new index stands for the old one with the fixed bits put in.
void FoldFixedTerms(Op* op) {
    unsigned fixed_sum = 0, fixed_bits = 0;
    int kept[MaxTerms], kept_count = 0;
    for (int t = 0; t < op->terms; ++t) {
        if (!IsFixedCell(op->term[t])) {
            kept[kept_count++] = t;
            continue;
        }
        const unsigned value = CellBase[op->term[t]] != 0;
        fixed_sum += value;
        fixed_bits |= value << t;
    }
    if (kept_count == op->terms) return;
    uint16_t q_table = 0, signal_table = 0;
    if (!op->as_bits) {
        q_table = static_cast<uint16_t>(op->q_table >> fixed_sum);
        signal_table = static_cast<uint16_t>(op->signal_table >> fixed_sum);
    } else {
        for (unsigned n = 0; n < (1u << kept_count); ++n) {
            unsigned index = fixed_bits;
            for (int k = 0; k < kept_count; ++k) index |= ((n >> k) & 1u) << kept[k];
            q_table |= static_cast<uint16_t>(((op->q_table >> index) & 1u) << n);
            signal_table |= static_cast<uint16_t>(((op->signal_table >> index) & 1u) << n);
        }
    }
    for (int k = 0; k < kept_count; ++k) {
        if (kept[k] == op->q_bit) op->q_bit = static_cast<uint8_t>(k);
        op->term[k] = op->term[kept[k]];
    }
    op->terms = static_cast<uint8_t>(kept_count);
    op->q_table = q_table;
    op->signal_table = signal_table;
}

// Device i's op in one pass.
// (*known turns false where a cell it reads holds neither 0 nor 1.)
Op PlanOp(int i, bool evaluate_pass, bool* known) {
    Op op;
    const uint8_t kind = Devices[i].Kind;
    const int pins = InputPinsOf(i);
    const int read = PinsReadBy(kind, pins);
    int terms = 0;
    for (int j = 1; j <= read; ++j) op.term[terms++] = At(j > pins ? &Cell.held[i][j] : SourceCell(Sources[i][j], evaluate_pass));
    op.q_bit = static_cast<uint8_t>(terms);
    if (!IsGate(kind)) op.term[terms++] = At(&Cell.now[i][1]);
    const int indices = IsGate(kind) ? read + 1 : 2 << read;
    op.q_table = op.signal_table = 0;
    for (int n = 0; n < indices; ++n) {
        bool signal;
        op.q_table |= static_cast<uint16_t>(TabulatedQ(kind, pins, n, &signal) << n);
        op.signal_table |= static_cast<uint16_t>(signal << n);
    }
    op.as_bits = !IsGate(kind);
    op.terms = static_cast<uint8_t>(terms);
    for (int t = 0; t < terms; ++t) *known = *known && CellBase[op.term[t]] <= 1;
    FoldFixedTerms(&op);
    op.run = RunOf(op.terms, op.as_bits);
    for (int t = op.terms; t < MaxTerms; ++t) op.term[t] = At(&Cell.zero);
    op.q = At(&Cell.now[i][1]);
    op.q_bar = At(&Cell.now[i][2]);
    return op;
}

// Whether what the evaluate pass makes of device i is ever seen: a
// flip-flop's new state is, and so are the Q-bar of a code of no kind and
// the SR signal; a gate's outputs only when the pass in device order reads
// them before it computes the gate again, that is when device i or one
// numbered below it reads them.
bool EvaluatePassSeen(int i) {
    if (!IsGate(Devices[i].Kind)) return true;
    for (int j = 1; j <= i; ++j) {
        const int read = PinsReadBy(Devices[j].Kind, InputPinsOf(j));
        const int pins = InputPinsOf(j);
        for (int k = 1; k <= read && k <= pins; ++k)
            if (Sources[j][k].SourceDevice == i && (Sources[j][k].SourcePin == 1 || Sources[j][k].SourcePin == 2)) return true;
    }
    return false;
}

// Whether a device that `computed` marks reads, with a pin its rule
// reads, Q or Q-bar of device d.
bool ReadByComputed(int d, const bool* computed) {
    for (int i = 1; i <= Form.devices; ++i) {
        if (!computed[i]) continue;
        const int pins = InputPinsOf(i);
        const int read = PinsReadBy(Devices[i].Kind, pins);
        for (int j = 1; j <= read && j <= pins; ++j)
            if (Sources[i][j].SourceDevice == d && (Sources[i][j].SourcePin == 1 || Sources[i][j].SourcePin == 2)) return true;
    }
    return false;
}

// Whether device i reads, with a pin its rule reads, Q or Q-bar of a
// device in use numbered i or above that `computed` leaves out.
bool ReadsFedAtOrAbove(int i, const bool* computed) {
    const int pins = InputPinsOf(i);
    const int read = PinsReadBy(Devices[i].Kind, pins);
    for (int j = 1; j <= read && j <= pins; ++j) {
        const InputSource& source = Sources[i][j];
        if (source.SourceDevice >= i && source.SourceDevice <= Form.devices && !computed[source.SourceDevice] &&
            (source.SourcePin == 1 || source.SourcePin == 2))
            return true;
    }
    return false;
}

// Whether a flip-flop's (or a code of no kind's) op, given the cells no
// row writes, keeps Q whatever the others hold and never sounds: then the
// pass in device order, coming after the evaluate pass that left Q-bar the
// complement of Q, changes nothing, and the op need not run.
bool KeepsItsOutputs(const Op& op) {
    for (unsigned index = 0; index < (1u << op.terms); ++index)
        if (((op.signal_table >> index) & 1) || ((op.q_table >> index) & 1) != ((index >> op.q_bit) & 1)) return false;
    return true;
}

// Plans the rows of the devices in use that `computed` marks (index 0
// unused); the others are fed. False when a computed device reads a fed
// one in the pass in device order that is numbered at or above it, whose
// value there (after the evaluate pass) no one gives.
bool PlanTable(const bool* computed) {
    std::memcpy(Cell.now, OutputValues, sizeof Cell.now);
    std::memcpy(Cell.held, InputValues, sizeof Cell.held);
    std::memcpy(Cell.inputs, CircuitInputValues, sizeof Cell.inputs);
    Cell.zero = 0;
    Cell.one = 1;
    Form.devices = DevicesInUse();
    Form.inputs = CircuitInputsInUse();
    Form.outputs = CircuitOutputsInUse();
    for (int k = 1; k <= Form.inputs; ++k) Cell.inputs[k] = 0;   // each row sets them
    std::memcpy(Cell.before, Cell.now, sizeof Cell.now);
    Form.values_known = true;
    Form.evaluate_ops = Form.in_order_ops = Form.fed_count = 0;
    for (int i = 0; i <= MaxDevices; ++i) Form.computed[i] = i >= 1 && i <= Form.devices && computed[i];
    for (int i = 1; i <= Form.devices; ++i)
        if (!computed[i] && ReadByComputed(i, computed)) Form.fed[Form.fed_count++] = static_cast<uint8_t>(i);
    for (int i = 1; i <= Form.devices; ++i) {
        if (!computed[i]) continue;
        if (ReadsFedAtOrAbove(i, computed)) return false;
        const Op in_order = PlanOp(i, false, &Form.values_known);
        if (IsGate(Devices[i].Kind) || !KeepsItsOutputs(in_order)) Form.in_order_op[Form.in_order_ops++] = in_order;
        if (!EvaluatePassSeen(i)) continue;
        Op& op = Form.evaluate_op[Form.evaluate_ops++];
        op = PlanOp(i, true, &Form.values_known);
    }
    GroupEvaluateOps();
    for (int k = 1; k <= Form.outputs; ++k) {
        const OutputTap& tap = CircuitOutputs[k];
        Form.tap[k] = At(IsDeviceNumber(tap.Device) && IsPinNumber(tap.Pin) ? &Cell.now[tap.Device][tap.Pin] : &Cell.zero);
    }
    return Form.values_known;
}

// The row's passes: its circuit inputs, the fed devices' Q for the pass
// in device order (their Q as the row before left it stays for the
// evaluate pass), the evaluate pass with the clock at 1 on the outputs as
// they stood, the pass in device order with it at 0.
void RunRow(int row, const uint8_t* fed_q) {
    for (int k = 1; k <= Form.inputs; ++k) Cell.inputs[k] = (row >> (k - 1)) & 1;
    std::memcpy(Cell.before, Cell.now, sizeof Cell.now[0] * static_cast<size_t>(Form.devices + 1));
    for (int n = 0; n < Form.fed_count; ++n) {
        Cell.now[Form.fed[n]][1] = fed_q[n];
        Cell.now[Form.fed[n]][2] = fed_q[n] ^ 1;
    }
    for (int g = 0; g < Form.evaluate_groups; ++g)
        Form.evaluate_group[g].run(Form.evaluate_op + Form.evaluate_group[g].begin, Form.evaluate_op + Form.evaluate_group[g].end);
    for (const Op* op = Form.in_order_op; op != Form.in_order_op + Form.in_order_ops; ++op) op->run(*op);
}

// Leaves in OutputValues the Q and Q-bar of the computed devices.
void LeaveComputedOutputs() {
    for (int i = 1; i <= Form.devices; ++i) {
        if (!Form.computed[i]) continue;
        OutputValues[i][1] = Cell.now[i][1];
        OutputValues[i][2] = Cell.now[i][2];
    }
}

void WriteRow(const TruthTableOutput& out, int row) {
    char digits[MaxCircuitOutputs] = {};
    for (int k = Form.outputs; k >= 1; --k) digits[Form.outputs - k] = CellBase[Form.tap[k]] != 0 ? '1' : '0';
    char line[MaxRowTextLength];
    out.text(line, PutRowText(line, row, Form.inputs, digits, Form.outputs), out.context);
    out.line_end(out.context);
}

}  // namespace

bool WriteRowsSequential(const TruthTableOutput& out, int last_row) {
    if (last_row < 0) return true;
    bool every_device[MaxDevices + 1];
    for (bool& computed : every_device) computed = true;
    if (!PlanTable(every_device)) return false;
    for (int row = 0; row <= last_row; ++row) {
        RunRow(row, nullptr);
        WriteRow(out, row);
    }
    LeaveComputedOutputs();
    return true;
}

int PlanRowsBesides(const bool* computed, const uint8_t** fed) {
    if (!PlanTable(computed)) return -1;
    *fed = Form.fed;
    return Form.fed_count;
}

void RunRowBesides(int row, const uint8_t* fed_q) { RunRow(row, fed_q); }

void LeaveRowsBesides() { LeaveComputedOutputs(); }
