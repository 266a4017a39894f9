// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_compact.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

#include "circuit/circuit.h"
#include "simulation/table_forms/truth_table_plan.h"
#include "simulation/table_forms/truth_table_rows.h"

namespace {

// The cells: Q of device d at [2 d] and its Q-bar at [2 d + 1] as they
// stand, the same from before the evaluate pass from BeforeAt, the row's
// circuit inputs 1 to 16 from InputsAt + 1, then every other cell an op
// reads (held values, the clock's levels), each given a place when first
// met, from OthersAt.
constexpr int QCells = 2 * (MaxDevices + 1);
constexpr int BeforeAt = QCells;
constexpr int InputsAt = 2 * QCells;
constexpr int OthersAt = InputsAt + 17;
constexpr int MaxOthers = 2 * MaxDevices * MaxTerms;
uint8_t Cells[OthersAt + MaxOthers];
uint16_t OtherOf[sizeof(TableCells)];   // the place of a plan cell among the others, 0 when it has none
int Others;

// An op of Terms terms whose index is their sum or (AsBits) has them as
// bits: value[n] is its Q and, in the byte above, its Q-bar for index n;
// bit n of signal says that index n sounds the SR signal.
template <int Terms, bool AsBits>
struct CompactOp {
    static constexpr int Values = AsBits ? 1 << Terms : Terms + 1;
    uint64_t signal;
    uint16_t out;   // Q's cell; Q-bar's is the next
    uint16_t term[Terms > 0 ? Terms : 1];
    uint16_t value[Values];
};

// Runs `count` ops of one form side by side from `first`; Signals: sounds
// the SR signal where an op's table says.
template <int Terms, bool AsBits, bool Signals>
void RunCompactGroup(const void* first, int count) {
    const auto* op = static_cast<const CompactOp<Terms, AsBits>*>(first);
    for (const auto* past = op + count; op != past; ++op) {
        const unsigned index = [&]<int... T>(std::integer_sequence<int, T...>) {
            return (0u + ... + (unsigned{Cells[op->term[T]]} << (AsBits ? T : 0)));
        }(std::make_integer_sequence<int, Terms>());
        std::memcpy(Cells + op->out, &op->value[index], 2);
        if constexpr (Signals)
            if ((op->signal >> index) & 1) [[unlikely]]
                SoundTableSignal();
    }
}

using CompactRun = void (*)(const void* first, int count);

// The most terms of an op of each kind of index.
constexpr int MostTerms(bool as_bits) { return as_bits ? MaxFusedTerms : MaxTerms; }

// The runs for each count of terms (0 to MostTerms) of one kind of index.
template <bool AsBits, bool Signals>
struct CompactRuns {
    template <int... T>
    static constexpr std::array<CompactRun, MostTerms(AsBits) + 1> Make(std::integer_sequence<int, T...>) {
        return {RunCompactGroup<T, AsBits, Signals>...};
    }
    static constexpr auto run = Make(std::make_integer_sequence<int, MostTerms(AsBits) + 1>());
};

// Records laid out side by side, a group at a time: room for every op of
// both passes in the largest form.
constexpr size_t LargestRecord = std::max(sizeof(CompactOp<MaxFusedTerms, true>), sizeof(CompactOp<MaxTerms, false>));
alignas(8) unsigned char Records[2 * MaxDevices * LargestRecord];
size_t RecordsUsed;

// A run of records of one form: its run, its first record and how many.
struct CompactGroup {
    CompactRun run;
    const void* first;
    int count;
    int terms;   // the form: terms, kind of index and signals
    bool as_bits, signals;
};
// A pass's runs of records, in the order they run.
struct CompactPass {
    int groups;
    CompactGroup group[2 * MaxDevices];
};
CompactPass Evaluate, InOrder;
const uint8_t* Taps[MaxCircuitOutputs + 1];   // index 0 unused

// The laid-out place of a plan cell.
uint16_t PlaceOf(uint16_t at) {
    const uint8_t* cell = CellBase + at;
    const int per_pin = MaxDevices + 1;
    if (cell >= &PlanCells.now[1][0] && cell < &PlanCells.now[3][0]) {
        const int n = static_cast<int>(cell - &PlanCells.now[1][0]);
        return static_cast<uint16_t>(2 * (n % per_pin) + n / per_pin);
    }
    if (cell >= &PlanCells.before[1][0] && cell < &PlanCells.before[1][0] + 2 * per_pin) {
        const int n = static_cast<int>(cell - &PlanCells.before[1][0]);
        return static_cast<uint16_t>(BeforeAt + 2 * (n % per_pin) + n / per_pin);
    }
    if (cell >= &PlanCells.inputs[1] && cell <= &PlanCells.inputs[16]) return static_cast<uint16_t>(InputsAt + (cell - PlanCells.inputs));
    if (OtherOf[at] == 0) {
        OtherOf[at] = static_cast<uint16_t>(OthersAt + Others++);
        Cells[OtherOf[at]] = *cell;
    }
    return OtherOf[at];
}

// Lays out a plan op as a record of its form at the end of Records.
template <int Terms, bool AsBits>
void LayOut(const TableOp& op) {
    auto* record = new (Records + RecordsUsed) CompactOp<Terms, AsBits>;
    RecordsUsed += sizeof *record;
    record->signal = op.signal_table;
    record->out = PlaceOf(op.q);
    for (int t = 0; t < Terms; ++t) record->term[t] = PlaceOf(op.term[t]);
    for (int n = 0; n < CompactOp<Terms, AsBits>::Values; ++n) {
        const unsigned q = (op.q_table >> n) & 1u;
        record->value[n] = static_cast<uint16_t>(q | ((q ^ 1u) << 8));
    }
}

template <bool AsBits, int... T>
void LayOutOf(const TableOp& op, std::integer_sequence<int, T...>) {
    ((op.terms == T ? LayOut<T, AsBits>(op) : void()), ...);
}

// Adds an op to the pass: to its last group when that has the op's form,
// else to a new one.
void Add(CompactPass* pass, const TableOp& op, bool signals) {
    CompactGroup* last = pass->groups > 0 ? &pass->group[pass->groups - 1] : nullptr;
    if (last == nullptr || last->terms != op.terms || last->as_bits != op.as_bits || last->signals != signals) {
        last = &pass->group[pass->groups++];
        const CompactRun run = op.as_bits ? (signals ? CompactRuns<true, true>::run[op.terms] : CompactRuns<true, false>::run[op.terms])
                                          : (signals ? CompactRuns<false, true>::run[op.terms] : CompactRuns<false, false>::run[op.terms]);
        *last = {run, Records + RecordsUsed, 0, op.terms, op.as_bits, signals};
    }
    if (op.as_bits) LayOutOf<true>(op, std::make_integer_sequence<int, MostTerms(true) + 1>());
    else LayOutOf<false>(op, std::make_integer_sequence<int, MostTerms(false) + 1>());
    ++last->count;
}

// Lays out a plan pass, group by group, in its order.
void LayOutPass(const TablePass& from, CompactPass* to) {
    to->groups = 0;
    for (int g = 0; g < from.groups; ++g)
        for (int n = from.group[g].begin; n < from.group[g].end; ++n) Add(to, from.op[n], from.group[g].each_its_own);
}

void RunPass(const CompactPass& pass) {
    for (const CompactGroup* group = pass.group; group != pass.group + pass.groups; ++group) group->run(group->first, group->count);
}

}  // namespace

void BuildCompactRows() {
    std::memset(OtherOf, 0, sizeof OtherOf);
    Others = 0;
    RecordsUsed = 0;
    for (int d = 0; d <= MaxDevices; ++d) {
        Cells[2 * d] = PlanCells.now[1][d];
        Cells[2 * d + 1] = PlanCells.now[2][d];
    }
    std::memcpy(Cells + BeforeAt, Cells, QCells);
    std::memcpy(Cells + InputsAt + 1, &PlanCells.inputs[1], 16);
    LayOutPass(Planned.lean_evaluate, &Evaluate);
    LayOutPass(Planned.lean_in_order, &InOrder);
    for (int k = 1; k <= Planned.outputs; ++k) Taps[k] = Cells + PlaceOf(Planned.tap[k]);
}

void RunCompactRow(int row) {
    PutRowBits(row, Cells + InputsAt + 1);
    std::memcpy(Cells + BeforeAt, Cells, QCells);
    RunPass(Evaluate);
    RunPass(InOrder);
}

const uint8_t* CompactTap(int k) { return Taps[k]; }

void LeaveCompactRows() {
    for (int d = 0; d <= MaxDevices; ++d) {
        PlanCells.now[1][d] = Cells[2 * d];
        PlanCells.now[2][d] = Cells[2 * d + 1];
    }
}
