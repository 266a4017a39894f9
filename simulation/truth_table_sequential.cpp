// The truth table row by row: the plan of truth_table_plan.h run, each
// op by a run made for its count of terms, the evaluate pass in groups.
#include "simulation/truth_table_sequential.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "shell/circuit.h"
#include "simulation/truth_table_plan.h"
#include "simulation/truth_table_rows.h"

namespace {

// Computes the device of an op of Terms terms, summed or as bits: its
// index from its terms, its new Q and Q-bar from its table, then the SR
// signal where its table says. (Nothing reads the new outputs while the
// signal sounds, and the call is then the last thing the run does.)
template <int Terms, bool AsBits>
void RunOpOf(const TableOp& op) {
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
TableOpRun RunOf(int terms, bool as_bits) {
    static constexpr TableOpRun sums[MaxTerms + 1] = {RunOpOf<0, false>, RunOpOf<1, false>, RunOpOf<2, false>,
                                                 RunOpOf<3, false>, RunOpOf<4, false>, RunOpOf<5, false>,
                                                 RunOpOf<6, false>, RunOpOf<7, false>, RunOpOf<8, false>};
    static constexpr TableOpRun bits[MaxTerms + 1] = {RunOpOf<0, true>, RunOpOf<1, true>, RunOpOf<2, true>,
                                                 RunOpOf<3, true>, RunOpOf<4, true>, RunOpOf<5, true>,
                                                 RunOpOf<6, true>, RunOpOf<7, true>, RunOpOf<8, true>};
    return as_bits ? bits[terms] : sums[terms];
}

// Runs ops of one form one after the other.
template <int Terms, bool AsBits>
void RunGroupOf(const TableOp* begin, const TableOp* end) {
    for (const TableOp* op = begin; op != end; ++op) RunOpOf<Terms, AsBits>(*op);
}

// Runs ops each by its own run.
void RunEach(const TableOp* begin, const TableOp* end) {
    for (const TableOp* op = begin; op != end; ++op) op->run(*op);
}

using GroupRun = void (*)(const TableOp* begin, const TableOp* end);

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

// Gives every op and group of the plan its run.
void AttachRuns() {
    for (int n = 0; n < Planned.in_order_ops; ++n) {
        TableOp& op = Planned.in_order_op[n];
        op.run = RunOf(op.terms, op.as_bits);
    }
    for (int n = 0; n < Planned.evaluate_ops; ++n) {
        TableOp& op = Planned.evaluate_op[n];
        op.run = RunOf(op.terms, op.as_bits);
    }
    for (int g = 0; g < Planned.evaluate_groups; ++g) {
        TablePlan::Group& group = Planned.evaluate_group[g];
        const TableOp& first = Planned.evaluate_op[group.begin];
        group.run = group.each_its_own ? RunEach : GroupRunOf(first.terms, first.as_bits);
    }
    for (int g = 0; g < Planned.in_order_groups; ++g) {
        TablePlan::Group& group = Planned.in_order_group[g];
        const TableOp& first = Planned.in_order_op[group.begin];
        group.run = group.each_its_own ? RunEach : GroupRunOf(first.terms, first.as_bits);
    }
}

// The row's passes: its circuit inputs, the fed devices' Q for the pass
// in device order (their Q as the row before left it stays for the
// evaluate pass), the evaluate pass with the clock at 1 on the outputs as
// they stood, the pass in device order with it at 0.
void RunRow(int row, const uint8_t* fed_q) {
    for (int k = 1; k <= Planned.inputs; ++k) PlanCells.inputs[k] = (row >> (k - 1)) & 1;
    std::memcpy(PlanCells.before, PlanCells.now, sizeof PlanCells.now[0] * static_cast<size_t>(Planned.devices + 1));
    for (int n = 0; n < Planned.fed_count; ++n) {
        PlanCells.now[Planned.fed[n]][1] = fed_q[n];
        PlanCells.now[Planned.fed[n]][2] = fed_q[n] ^ 1;
    }
    for (int g = 0; g < Planned.evaluate_groups; ++g)
        Planned.evaluate_group[g].run(Planned.evaluate_op + Planned.evaluate_group[g].begin, Planned.evaluate_op + Planned.evaluate_group[g].end);
    for (int g = 0; g < Planned.in_order_groups; ++g)
        Planned.in_order_group[g].run(Planned.in_order_op + Planned.in_order_group[g].begin,
                                      Planned.in_order_op + Planned.in_order_group[g].end);
}

// Leaves in OutputValues the Q and Q-bar of the computed devices.
void LeaveComputedOutputs() {
    for (int i = 1; i <= Planned.devices; ++i) {
        if (!Planned.computed[i]) continue;
        OutputValues[i][1] = PlanCells.now[i][1];
        OutputValues[i][2] = PlanCells.now[i][2];
    }
}

void WriteRow(const TruthTableOutput& out, int row) {
    char digits[MaxCircuitOutputs] = {};
    for (int k = Planned.outputs; k >= 1; --k) digits[Planned.outputs - k] = CellBase[Planned.tap[k]] != 0 ? '1' : '0';
    char line[MaxRowTextLength];
    out.text(line, PutRowText(line, row, Planned.inputs, digits, Planned.outputs), out.context);
    out.line_end(out.context);
}

}  // namespace

bool WriteRowsSequential(const TruthTableOutput& out, int last_row) {
    if (last_row < 0) return true;
    bool every_device[MaxDevices + 1];
    for (bool& computed : every_device) computed = true;
    if (!PlanTable(every_device)) return false;
    AttachRuns();
    for (int row = 0; row <= last_row; ++row) {
        RunRow(row, nullptr);
        WriteRow(out, row);
    }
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
