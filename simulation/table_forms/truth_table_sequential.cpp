// SPDX-License-Identifier: MIT
// The truth table row by row: the plan of truth_table_plan.h run, all rows
// but the last on its lean passes laid out (truth_table_compact.h), the
// last on its full passes, each op by a run made for its count of terms.
#include "simulation/table_forms/truth_table_sequential.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "circuit/circuit.h"
#include "simulation/table_forms/truth_table_block_text.h"
#include "simulation/table_forms/truth_table_compact.h"
#include "simulation/table_forms/truth_table_levels.h"
#include "simulation/table_forms/truth_table_plan.h"
#include "simulation/table_forms/truth_table_rows.h"

namespace {

// Computes the device of an op of Terms terms, summed or as bits: its
// index from its terms, its new Q (and Q-bar where WritesQBar: an op whose
// Q-bar nothing reads leaves it to LeaveComputedOutputs) from its table,
// then the SR signal where its table says and Signals lets it. (Nothing
// reads the new outputs while the signal sounds, and the call is then the
// last thing the run does.)
template <int Terms, bool AsBits, bool WritesQBar, bool Signals>
void RunOpOf(const TableOp& op) {
    const unsigned index = [&]<int... T>(std::integer_sequence<int, T...>) {
        return (0u + ... + (unsigned{CellBase[op.term[T]]} << (AsBits ? T : 0)));
    }(std::make_integer_sequence<int, Terms>());
    const uint8_t q = (op.q_table >> index) & 1;
    CellBase[op.q] = q;
    if constexpr (WritesQBar) CellBase[op.q_bar] = q ^ 1;
    if constexpr (AsBits && Signals)   // a gate, whose terms are summed, never sounds
        if ((op.signal_table >> index) & 1) [[unlikely]]
            SoundTableSignal();
}

// Runs ops of one form, none of which sounds the SR signal, one after the
// other.
template <int Terms, bool AsBits, bool WritesQBar>
void RunGroupOf(const TableOp* begin, const TableOp* end) {
    for (const TableOp* op = begin; op != end; ++op) RunOpOf<Terms, AsBits, WritesQBar, false>(*op);
}

// Runs ops each by its own run.
void RunEach(const TableOp* begin, const TableOp* end) {
    for (const TableOp* op = begin; op != end; ++op) op->run(*op);
}

using GroupRun = void (*)(const TableOp* begin, const TableOp* end);

// The runs of one op and of a group of ops for each count of terms (0 to
// MaxTerms), of one kind of terms and Q-bar.
template <bool AsBits, bool WritesQBar>
struct RunsOf {
    template <int... T>
    static constexpr std::array<TableOpRun, MaxTerms + 1> Ops(std::integer_sequence<int, T...>) {
        return {RunOpOf<T, AsBits, WritesQBar, true>...};
    }
    template <int... T>
    static constexpr std::array<GroupRun, MaxTerms + 1> Groups(std::integer_sequence<int, T...>) {
        return {RunGroupOf<T, AsBits, WritesQBar>...};
    }
    static constexpr auto op = Ops(std::make_integer_sequence<int, MaxTerms + 1>());
    static constexpr auto group = Groups(std::make_integer_sequence<int, MaxTerms + 1>());
};

// The run of an op of `terms` terms (0 to MaxTerms), summed or as bits,
// writing Q-bar or not.
TableOpRun RunOf(const TableOp& op) {
    if (op.as_bits) return op.writes_q_bar ? RunsOf<true, true>::op[op.terms] : RunsOf<true, false>::op[op.terms];
    return op.writes_q_bar ? RunsOf<false, true>::op[op.terms] : RunsOf<false, false>::op[op.terms];
}

// The run of a group of ops of the form of `first`.
GroupRun GroupRunOf(const TableOp& first) {
    if (first.as_bits)
        return first.writes_q_bar ? RunsOf<true, true>::group[first.terms] : RunsOf<true, false>::group[first.terms];
    return first.writes_q_bar ? RunsOf<false, true>::group[first.terms] : RunsOf<false, false>::group[first.terms];
}

// Gives every op and group of a pass its run.
void AttachRuns(TablePass* pass) {
    for (int n = 0; n < pass->ops; ++n) pass->op[n].run = RunOf(pass->op[n]);
    for (int g = 0; g < pass->groups; ++g) {
        TableGroup& group = pass->group[g];
        group.run = group.each_its_own ? RunEach : GroupRunOf(pass->op[group.begin]);
        group.first = pass->op + group.begin;
        group.past = pass->op + group.end;
    }
}

// Gives every op and group of the plan's full passes its run (the lean
// ones run laid out, truth_table_compact.h).
void AttachRuns() {
    AttachRuns(&Planned.evaluate);
    AttachRuns(&Planned.in_order);
}

// Runs a pass's groups in turn.
void RunPass(const TablePass& pass) {
    for (const TableGroup* group = pass.group; group != pass.group + pass.groups; ++group) group->run(group->first, group->past);
}

// The row's circuit inputs: input k takes bit k - 1 of the row number.
// All sixteen cells of the row's bits are written: those past the circuit
// inputs in use no op reads (the plan folds them into its tables), and the
// row number has no bit there.
void SetRowCells(int row) {
    static_assert(MaxCircuitInputs >= 16);
    PutRowBits(row, &PlanCells.inputs[1]);
}

// The row's passes: its circuit inputs, the fed devices' Q for the pass
// in device order (their Q as the row before left it stays for the
// evaluate pass), the evaluate pass with the clock at 1 on the outputs as
// they stood, the pass in device order with it at 0.
void RunRow(int row, const uint8_t* fed_q) {
    SetRowCells(row);
    std::memcpy(PlanCells.before[1], PlanCells.now[1], 2 * sizeof PlanCells.now[1]);   // Q and Q-bar of every device
    for (int n = 0; n < Planned.fed_count; ++n) {
        PlanCells.now[1][Planned.fed[n]] = fed_q[n];
        PlanCells.now[2][Planned.fed[n]] = fed_q[n] ^ 1;
    }
    RunPass(Planned.evaluate);
    RunPass(Planned.in_order);
}

// Leaves in OutputValues the Q and Q-bar of the computed devices.
void LeaveComputedOutputs() {
    for (int i = 1; i <= Planned.devices; ++i) {
        if (!Planned.computed[i]) continue;
        OutputValues[i][1] = PlanCells.now[1][i];
        OutputValues[i][2] = Planned.q_bar_left[i] ? PlanCells.now[1][i] ^ 1 : PlanCells.now[2][i];
    }
}

// The cells of the circuit outputs' digits the rows read (index 0 unused).
const uint8_t* TapCells[MaxCircuitOutputs + 1];

// Reads the taps from the plan's own cells.
void TapPlanCells() {
    for (int k = 1; k <= Planned.outputs; ++k) TapCells[k] = CellBase + Planned.tap[k];
}

// Writes row `row`'s line from the taps.
void WriteRow(const TruthTableOutput& out, int row) {
    char digits[MaxCircuitOutputs] = {};
    for (int k = Planned.outputs; k >= 1; --k) digits[Planned.outputs - k] = static_cast<char>('0' + (*TapCells[k] != 0));
    PutRowLine(out, row, Planned.inputs, digits, Planned.outputs);
}

// The digits a row shows, from the taps, for up to 8 outputs: bit 7 - n
// the n-th digit written.
uint8_t TappedDigits() {
    unsigned digits = 0;
    for (int n = 0; n < Planned.outputs; ++n) digits |= unsigned{*TapCells[Planned.outputs - n] != 0} << (7 - n);
    return static_cast<uint8_t>(digits);
}

// Whether an op of a pass may sound the SR signal.
bool PassSounds(const TablePass& pass) {
    for (int n = 0; n < pass.ops; ++n)
        if (pass.op[n].signal_table != 0) return true;
    return false;
}

// Whether the rows may be written a block of 64 at a time: `out` takes
// them in place, the block text has the layout, and no row's signal can
// sound between rows that wait.
bool RowsInBlocks(const TruthTableOutput& out) {
    if (out.room == nullptr || Planned.inputs < 1 || Planned.inputs > 15 || Planned.outputs > 8) return false;
    return TableSignalsHeld() || !(PassSounds(Planned.evaluate) || PassSounds(Planned.in_order) ||
                                   PassSounds(Planned.lean_evaluate) || PassSounds(Planned.lean_in_order));
}

// Writes the rows' lines as they come: one at a time, or where the rows
// may wait (RowsInBlocks, up to 8 outputs), a block of 64 at a time from
// each row's digits (bit 7 - n the n-th digit written), row base + b's at
// digits[b].
struct RowWriter {
    const TruthTableOutput& out;
    bool in_blocks;
    uint8_t digits[64] = {};

    // Writes the lines of rows first to past - 1 (in one block, or one
    // row, of up to 8 outputs) whose digits are in `digits`, the table's
    // last row being `last_row`.
    void Written(int first, int past, int last_row) {
        if (!in_blocks) {
            char text[MaxCircuitOutputs] = {};
            for (int n = 0; n < Planned.outputs; ++n) text[n] = static_cast<char>('0' + ((digits[first % 64] >> (7 - n)) & 1u));
            PutRowLine(out, first, Planned.inputs, text, Planned.outputs);
            return;
        }
        const int last = past - 1;
        if (last % 64 == 63 || last == last_row) WriteBlockRowsOf(out, last - last % 64, last % 64 + 1, digits);
    }
    // Writes row `row` from the taps.
    void Add(int row, int last_row) {
        if (!in_blocks) {
            WriteRow(out, row);
            return;
        }
        digits[row % 64] = TappedDigits();
        Written(row, row + 1, last_row);
    }
};

// Rows 1 to last on the levels, written as they come: one at a time where
// a row's signal may sound before the next is written, else up to the end
// of each block of 64.
void RunRowsOnLevels(RowWriter* writer, int last) {
    for (int row = 1; row <= last;) {
        const int to_block_end = 64 - row % 64, left = last - row + 1;
        const int count = !writer->in_blocks ? 1 : to_block_end < left ? to_block_end : left;
        RunLevelRows(row, count, writer->digits + row % 64);
        writer->Written(row, row + count, last + 1);
        row += count;
    }
}

}  // namespace

bool WriteRowsSequential(const TruthTableOutput& out, int last_row) {
    if (last_row < 0) return true;
    bool every_device[MaxDevices + 1];
    for (bool& computed : every_device) computed = true;
    if (!PlanTable(every_device)) return false;
    AttachRuns();
    RowWriter writer{out, RowsInBlocks(out)};
    if (writer.in_blocks) ReadyBlockText(Planned.inputs, Planned.outputs);
    // The first row on the laid-out lean passes, which leave every device
    // they write with Q-bar the complement of Q; the rows after it up to
    // the last but one on the levels where they fit, else on those passes;
    // the last on the plan's full ones.
    BuildCompactRows();
    for (int k = 1; k <= Planned.outputs; ++k) TapCells[k] = CompactTap(k);
    int row = 0;
    if (last_row > 0) {
        RunCompactRow(0);
        writer.Add(0, last_row);
        row = 1;
    }
    if (last_row > 1) {
        LeaveCompactRows();
        if (BuildLevelRows()) {
            RunRowsOnLevels(&writer, last_row - 1);
            LeaveLevelRows();
        } else {
            BuildCompactRows();
            for (; row < last_row; ++row) {
                RunCompactRow(row);
                writer.Add(row, last_row);
            }
            LeaveCompactRows();
        }
        row = last_row;
    } else if (last_row == 1) {
        LeaveCompactRows();
    }
    TapPlanCells();
    RunRow(last_row, nullptr);
    writer.Add(last_row, last_row);
    LeaveComputedOutputs();
    return true;
}

int PlanRowsBesides(const bool* computed, const uint8_t** fed) {
    if (!PlanTable(computed)) return -1;
    AttachRuns();
    *fed = Planned.fed;
    return Planned.fed_count;
}

void RunRowBesides(int row, const uint8_t* fed_q) { RunRow(row, fed_q); }

void LeaveRowsBesides() { LeaveComputedOutputs(); }
