// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_plan.h"

#include <cstddef>
#include <cstring>

#include "simulation/device_rules.h"

TableCells PlanCells;
TablePlan Planned;

namespace {

// Where a cell lies in TableCells.
uint16_t At(const uint8_t* cell) { return static_cast<uint16_t>(cell - CellBase); }

// The cell of source (d, p) for a pin of a device in use: a circuit
// input's, a device output's (before, in the evaluate pass, for a device in
// use and pins 1 and 2; now otherwise, which for what no pass writes holds
// the table's own value), or the clock's level in that pass.
const uint8_t* SourceCell(const InputSource& source, bool evaluate_pass) {
    const int d = source.SourceDevice, p = source.SourcePin;
    if (d == 0 && p == 0) return evaluate_pass ? &PlanCells.one : &PlanCells.zero;
    if (d == 0) return p <= MaxCircuitInputs ? &PlanCells.inputs[p] : &PlanCells.zero;
    if (!IsDeviceNumber(d) || !IsPinNumber(p)) return &PlanCells.zero;
    if (evaluate_pass && d <= Planned.devices && p <= 2) return &PlanCells.before[p][d];
    return &PlanCells.now[p][d];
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

// The form of an op, as a number: its count of terms, 100 more when they
// are bits, and one number for all that may sound the SR signal.
int FormKey(const TableOp& op) {
    return op.signal_table != 0 ? 1000 : op.terms + (op.writes_q_bar ? 10 : 0) + (op.as_bits ? 100 : 0);
}

// Puts the runs of ops of one form in `ops` into `groups`; returns how many.
int MakeGroups(const TableOp* ops, int count, TableGroup* groups) {
    int made = 0;
    for (int begin = 0; begin < count;) {
        int end = begin + 1;
        while (end < count && FormKey(ops[end]) == FormKey(ops[begin])) ++end;
        groups[made++] = {nullptr, nullptr, nullptr, begin, end, FormKey(ops[begin]) == 1000};
        begin = end;
    }
    return made;
}

// The evaluate pass in groups of one form each: in it no device reads what
// another writes (the outputs read are those from before the pass, and a
// flip-flop's own Q only its own op writes), so the order does not matter
// but for the SR signals, whose ops come last, in device order.
void GroupEvaluateOps() {
    TableOp sorted[MaxDevices];
    bool taken[MaxDevices] = {};
    int count = 0;
    while (count < Planned.evaluate.ops) {
        int first = 0;
        while (taken[first]) ++first;
        const int group_key = FormKey(Planned.evaluate.op[first]);
        for (int n = first; n < Planned.evaluate.ops; ++n)
            if (!taken[n] && FormKey(Planned.evaluate.op[n]) == group_key) {
                taken[n] = true;
                sorted[count++] = Planned.evaluate.op[n];
            }
    }
    std::memcpy(Planned.evaluate.op, sorted, sizeof sorted[0] * static_cast<size_t>(count));
    Planned.evaluate.groups = MakeGroups(Planned.evaluate.op, count, Planned.evaluate.group);
}

// Whether op a, before op b in device order, must stay before it in the
// pass in device order: b reads what a writes, a reads what b writes (the
// value from the evaluate pass, before b computes it again), or both may
// sound the SR signal, whose order is the devices'.
bool MustPrecede(const TableOp& a, const TableOp& b) {
    if (a.signal_table != 0 && b.signal_table != 0) return true;
    for (int t = 0; t < b.terms; ++t)
        if (b.term[t] == a.q || b.term[t] == a.q_bar) return true;
    for (int t = 0; t < a.terms; ++t)
        if (a.term[t] == b.q || a.term[t] == b.q_bar) return true;
    return false;
}

// The pass in device order, reordered into runs of one form as far as
// MustPrecede allows: each next op the earliest ready one of the form in
// hand, else the earliest ready one.
void ScheduleInOrderOps() {
    const int count = Planned.in_order.ops;
    static bool precedes[MaxDevices][MaxDevices];
    int waiting[MaxDevices] = {};
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            precedes[a][b] = MustPrecede(Planned.in_order.op[a], Planned.in_order.op[b]);
            waiting[b] += precedes[a][b];
        }
    TableOp scheduled[MaxDevices];
    bool done[MaxDevices] = {};
    int key = -1;
    for (int placed = 0; placed < count; ++placed) {
        int next = -1;
        for (int n = 0; n < count && next < 0; ++n)
            if (!done[n] && waiting[n] == 0 && FormKey(Planned.in_order.op[n]) == key) next = n;
        for (int n = 0; n < count && next < 0; ++n)
            if (!done[n] && waiting[n] == 0) next = n;
        done[next] = true;
        key = FormKey(Planned.in_order.op[next]);
        scheduled[placed] = Planned.in_order.op[next];
        for (int b = next + 1; b < count; ++b) waiting[b] -= precedes[next][b];
    }
    std::memcpy(Planned.in_order.op, scheduled, sizeof scheduled[0] * static_cast<size_t>(count));
    Planned.in_order.groups = MakeGroups(Planned.in_order.op, count, Planned.in_order.group);
}

// Whether no row writes the cell: the clock's levels, the pins past
// NumInputs, the circuit inputs no row sets, the outputs of devices not in
// use and pins 3 to 8.
bool IsFixedCell(uint16_t at) {
    const uint8_t* cell = CellBase + at;
    if (cell == &PlanCells.zero || cell == &PlanCells.one) return true;
    if (cell >= &PlanCells.held[0][0] && cell <= &PlanCells.held[MaxDevices][MaxPins]) return true;
    if (cell >= &PlanCells.inputs[0] && cell <= &PlanCells.inputs[MaxCircuitInputs]) return cell - PlanCells.inputs > Planned.inputs;
    if (cell >= &PlanCells.now[0][0] && cell <= &PlanCells.now[MaxPins][MaxDevices]) {
        const int p = static_cast<int>((cell - &PlanCells.now[0][0]) / (MaxDevices + 1)), d = static_cast<int>((cell - &PlanCells.now[0][0]) % (MaxDevices + 1));
        return d > Planned.devices || p > 2;
    }
    return false;
}

// Takes the terms whose cells no row writes out of the op, their values
// folded into its tables: summed, the tables move down by their sum; as
// bits, each new index stands for the old one with the fixed bits put in.
void FoldFixedTerms(TableOp* op) {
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

// Makes a summed op of up to 4 terms one whose terms are bits of its
// index, each index standing for its count of 1s: as bits, the index costs
// no more to make, and the op runs in the groups of the flip-flops'.
void TermsAsBits(TableOp* op) {
    uint16_t q_table = 0, signal_table = 0;
    for (unsigned n = 0; n < (1u << op->terms); ++n) {
        const int ones = __builtin_popcount(n);
        q_table |= static_cast<uint16_t>(((op->q_table >> ones) & 1u) << n);
        signal_table |= static_cast<uint16_t>(((op->signal_table >> ones) & 1u) << n);
    }
    op->q_table = q_table;
    op->signal_table = signal_table;
    op->as_bits = true;
}

// Device i's op in one pass.
// (*known turns false where a cell it reads holds neither 0 nor 1.)
TableOp PlanOp(int i, bool evaluate_pass, bool* known) {
    TableOp op;
    const uint8_t kind = Devices[i].Kind;
    const int pins = InputPinsOf(i);
    const int read = PinsReadBy(kind, pins);
    int terms = 0;
    for (int j = 1; j <= read; ++j) op.term[terms++] = At(j > pins ? &PlanCells.held[i][j] : SourceCell(Sources[i][j], evaluate_pass));
    op.q_bit = static_cast<uint8_t>(terms);
    if (!IsGate(kind)) op.term[terms++] = At(&PlanCells.now[1][i]);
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
    if (!op.as_bits && op.terms <= 4) TermsAsBits(&op);
    for (int t = op.terms; t < MaxTerms; ++t) op.term[t] = At(&PlanCells.zero);
    op.q = At(&PlanCells.now[1][i]);
    op.q_bar = At(&PlanCells.now[2][i]);
    op.writes_q_bar = true;
    return op;
}

// Whether device i reads, with a pin its rule reads, Q or Q-bar of
// device j.
bool Reads(int i, int j) {
    const int pins = InputPinsOf(i);
    const int read = PinsReadBy(Devices[i].Kind, pins);
    for (int k = 1; k <= read && k <= pins; ++k)
        if (Sources[i][k].SourceDevice == j && (Sources[i][k].SourcePin == 1 || Sources[i][k].SourcePin == 2)) return true;
    return false;
}

// Whether what the evaluate pass makes of device i is ever seen: a
// flip-flop's new state is, and so are the Q-bar of a code of no kind and
// the SR signal; a gate's outputs only when the pass in device order reads
// them before it computes the gate again, that is when device i or one
// numbered below it reads them.
bool EvaluatePassSeen(int i) {
    if (!IsGate(Devices[i].Kind)) return true;
    for (int j = 1; j <= i; ++j)
        if (Reads(j, i)) return true;
    return false;
}

// Whether a device that `computed` marks reads, with a pin its rule
// reads, Q or Q-bar of device d.
bool ReadByComputed(int d, const bool* computed) {
    for (int i = 1; i <= Planned.devices; ++i)
        if (computed[i] && Reads(i, d)) return true;
    return false;
}

// Whether device i reads, with a pin its rule reads, Q or Q-bar of a
// device in use numbered i or above that `computed` leaves out.
bool ReadsFedAtOrAbove(int i, const bool* computed) {
    const int pins = InputPinsOf(i);
    const int read = PinsReadBy(Devices[i].Kind, pins);
    for (int j = 1; j <= read && j <= pins; ++j) {
        const InputSource& source = Sources[i][j];
        if (source.SourceDevice >= i && source.SourceDevice <= Planned.devices && !computed[source.SourceDevice] &&
            (source.SourcePin == 1 || source.SourcePin == 2))
            return true;
    }
    return false;
}

// Whether a flip-flop's (or a code of no kind's) op, given the cells no
// row writes, keeps Q whatever the others hold and never sounds: then the
// pass in device order, coming after the evaluate pass that left Q-bar the
// complement of Q, changes nothing, and the op need not run.
bool KeepsItsOutputs(const TableOp& op) {
    for (unsigned index = 0; index < (1u << op.terms); ++index)
        if (((op.signal_table >> index) & 1) || ((op.q_table >> index) & 1) != ((index >> op.q_bit) & 1)) return false;
    return true;
}

// Whether a term of one of `count` ops reads the cell at `at`.
bool ReadByOps(const TableOp* ops, int count, uint16_t at) {
    for (int n = 0; n < count; ++n)
        for (int t = 0; t < ops[n].terms; ++t)
            if (ops[n].term[t] == at) return true;
    return false;
}

// Whether anything the rows compute or write reads Q-bar of device d:
// a term of an op (as it stands or from before the evaluate pass) or a tap.
bool QBarRead(int d) {
    const uint16_t now = At(&PlanCells.now[2][d]), before = At(&PlanCells.before[2][d]);
    for (int k = 1; k <= Planned.outputs; ++k)
        if (Planned.tap[k] == now) return true;
    return ReadByOps(Planned.evaluate.op, Planned.evaluate.ops, now) || ReadByOps(Planned.evaluate.op, Planned.evaluate.ops, before) ||
           ReadByOps(Planned.in_order.op, Planned.in_order.ops, now) || ReadByOps(Planned.in_order.op, Planned.in_order.ops, before);
}

// Marks the ops of the devices whose Q-bar nothing reads as writing no
// Q-bar, and those devices in Planned.q_bar_left: each op writes Q-bar as
// the complement of the Q it writes, so the runner makes it once at the end.
void LeaveUnreadQBars() {
    bool read[MaxDevices + 1];
    for (int d = 0; d <= MaxDevices; ++d) {
        read[d] = d >= 1 && d <= Planned.devices && Planned.computed[d] && QBarRead(d);
        Planned.q_bar_left[d] = false;
    }
    TableOp* const passes[2] = {Planned.evaluate.op, Planned.in_order.op};
    const int counts[2] = {Planned.evaluate.ops, Planned.in_order.ops};
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < counts[pass]; ++n) {
            TableOp& op = passes[pass][n];
            const int d = DeviceOfQCell(op.q);
            if (read[d]) continue;
            op.writes_q_bar = false;
            Planned.q_bar_left[d] = true;
        }
}

// Whether a circuit output taps device d.
bool Tapped(int d) {
    for (int k = 1; k <= Planned.outputs; ++k)
        if (CircuitOutputs[k].Device == d) return true;
    return false;
}

// Takes out of Planned.unseen, once, every device that breaks its rule as
// it stands; returns whether it took any.
bool NarrowUnseen() {
    bool narrowed = false;
    for (int i = 1; i <= Planned.devices; ++i)
        for (int j = 1; j <= Planned.devices; ++j) {
            if (!Planned.unseen[j] || !Reads(i, j)) continue;
            const int out = !Planned.unseen[i] ? j : j >= i ? i : 0;   // read from outside, or not yet computed in the pass
            if (out == 0) continue;
            Planned.unseen[out] = false;
            narrowed = true;
        }
    return narrowed;
}

// Planned.unseen: from the computed gates no circuit output taps, those
// that keep the rule, found by taking out the others until none is left.
void FindUnseen() {
    Planned.unseen[0] = false;
    for (int i = 1; i <= MaxDevices; ++i)
        Planned.unseen[i] = i <= Planned.devices && Planned.computed[i] && IsGate(Devices[i].Kind) && !Tapped(i);
    while (NarrowUnseen()) {
    }
}

// `lean`: the ops of `full` but those of the unseen devices, in the same
// order, in groups of one form.
void MakeLeanPass(const TablePass& full, TablePass* lean) {
    lean->ops = 0;
    for (int n = 0; n < full.ops; ++n) {
        const int d = DeviceOfQCell(full.op[n].q);
        if (!Planned.unseen[d]) lean->op[lean->ops++] = full.op[n];
    }
    lean->groups = MakeGroups(lean->op, lean->ops, lean->group);
}

}  // namespace

bool PlanTable(const bool* computed) {
    for (int d = 0; d <= MaxDevices; ++d)
        for (int p = 0; p <= MaxPins; ++p) PlanCells.now[p][d] = OutputValues[d][p];
    std::memcpy(PlanCells.held, InputValues, sizeof PlanCells.held);
    std::memcpy(PlanCells.inputs, CircuitInputValues, sizeof PlanCells.inputs);
    PlanCells.zero = 0;
    PlanCells.one = 1;
    Planned.devices = DevicesInUse();
    Planned.inputs = CircuitInputsInUse();
    Planned.outputs = CircuitOutputsInUse();
    for (int k = 1; k <= Planned.inputs; ++k) PlanCells.inputs[k] = 0;   // each row sets them
    std::memcpy(PlanCells.before, PlanCells.now, sizeof PlanCells.before);
    Planned.values_known = true;
    Planned.evaluate.ops = Planned.in_order.ops = Planned.fed_count = 0;
    for (int i = 0; i <= MaxDevices; ++i) Planned.computed[i] = i >= 1 && i <= Planned.devices && computed[i];
    for (int i = 1; i <= Planned.devices; ++i)
        if (!computed[i] && ReadByComputed(i, computed)) Planned.fed[Planned.fed_count++] = static_cast<uint8_t>(i);
    for (int i = 1; i <= Planned.devices; ++i) {
        if (!computed[i]) continue;
        if (ReadsFedAtOrAbove(i, computed)) return false;
        const TableOp in_order = PlanOp(i, false, &Planned.values_known);
        if (IsGate(Devices[i].Kind) || !KeepsItsOutputs(in_order)) Planned.in_order.op[Planned.in_order.ops++] = in_order;
        if (!EvaluatePassSeen(i)) continue;
        TableOp& op = Planned.evaluate.op[Planned.evaluate.ops++];
        op = PlanOp(i, true, &Planned.values_known);
    }
    for (int k = 1; k <= Planned.outputs; ++k) {
        const OutputTap& tap = CircuitOutputs[k];
        Planned.tap[k] = At(IsDeviceNumber(tap.Device) && IsPinNumber(tap.Pin) ? &PlanCells.now[tap.Pin][tap.Device] : &PlanCells.zero);
    }
    LeaveUnreadQBars();
    GroupEvaluateOps();
    ScheduleInOrderOps();
    FindUnseen();
    MakeLeanPass(Planned.evaluate, &Planned.lean_evaluate);
    MakeLeanPass(Planned.in_order, &Planned.lean_in_order);
    return Planned.values_known;
}
