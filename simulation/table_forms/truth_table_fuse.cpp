// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_fuse.h"

#include <cstdint>

#include "circuit/circuit.h"
#include "simulation/device_rules.h"

namespace {

// Where a cell lies in TableCells.
uint16_t At(const uint8_t* cell) { return static_cast<uint16_t>(cell - CellBase); }

// Whether the op's tables give another bit for some index once term t is
// turned.
bool DependsOn(const TableOp& op, int t) {
    for (unsigned n = 0; n < (1u << op.terms); ++n) {
        if ((n >> t) & 1u) continue;
        const unsigned m = n | (1u << t);
        if ((((op.q_table >> n) ^ (op.q_table >> m)) & 1u) || (((op.signal_table >> n) ^ (op.signal_table >> m)) & 1u)) return true;
    }
    return false;
}

// Takes term t out of an op whose tables do not depend on it.
void DropTerm(TableOp* op, int t) {
    uint64_t q_table = 0, signal_table = 0;
    const unsigned low = (1u << t) - 1;
    for (unsigned n = 0; n < (1u << (op->terms - 1)); ++n) {
        const unsigned index = (n & low) | ((n & ~low) << 1);
        q_table |= ((op->q_table >> index) & 1u) << n;
        signal_table |= ((op->signal_table >> index) & 1u) << n;
    }
    for (int k = t; k + 1 < op->terms; ++k) op->term[k] = op->term[k + 1];
    op->terms = static_cast<uint8_t>(op->terms - 1);
    op->term[op->terms] = At(&PlanCells.zero);
    if (op->q_bit > t) op->q_bit = static_cast<uint8_t>(op->q_bit - 1);
    else if (op->q_bit == t) op->q_bit = op->terms;   // its present Q no longer counts
    op->q_table = q_table;
    op->signal_table = signal_table;
}

// Takes out every term an op's tables do not depend on (ops whose terms
// are bits of the index only).
void DropIdleTerms(TableOp* op) {
    if (!op->as_bits) return;
    for (int t = op->terms - 1; t >= 0; --t)
        if (!DependsOn(*op, t)) DropTerm(op, t);
}

// The four cells of an op's device: Q and Q-bar as they stand and as they
// stood before the evaluate pass.
struct DeviceCells {
    uint16_t cell[4];
    bool Has(uint16_t at) const { return at == cell[0] || at == cell[1] || at == cell[2] || at == cell[3]; }
};
DeviceCells CellsOf(const TableOp& op) {
    const int d = DeviceOfQCell(op.q);
    return {{At(&PlanCells.now[1][d]), At(&PlanCells.now[2][d]), At(&PlanCells.before[1][d]), At(&PlanCells.before[2][d])}};
}

// Whether a term of the op reads one of the cells.
bool ReadsAny(const TableOp& op, const DeviceCells& cells) {
    for (int t = 0; t < op.terms; ++t)
        if (cells.Has(op.term[t])) return true;
    return false;
}

// Whether the op writes the cell (its Q or Q-bar).
bool Writes(const TableOp& op, uint16_t at) { return op.q == at || op.q_bar == at; }

// The one op of the pass in device order that reads P (op[p]), when P
// may be computed inside it; -1 otherwise.
int FusingReader(const TablePass& evaluate, const TablePass& in_order, int p) {
    const TableOp& op = in_order.op[p];
    if (!op.as_bits || op.signal_table != 0 || !IsGate(Devices[DeviceOfQCell(op.q)].Kind)) return -1;
    const DeviceCells cells = CellsOf(op);
    if (ReadsAny(op, cells)) return -1;
    for (int k = 1; k <= Planned.outputs; ++k)
        if (cells.Has(Planned.tap[k])) return -1;
    for (int n = 0; n < evaluate.ops; ++n)
        if (ReadsAny(evaluate.op[n], cells) || evaluate.op[n].q == op.q) return -1;
    // Its values from before the evaluate pass (read by an op that took a
    // gate of that pass) need it computed every row.
    const DeviceCells before = {{cells.cell[2], cells.cell[3], cells.cell[2], cells.cell[3]}};
    int reader = -1;
    for (int n = 0; n < in_order.ops; ++n) {
        if (n == p || !ReadsAny(in_order.op[n], cells)) continue;
        if (reader >= 0 || n < p || !in_order.op[n].as_bits || ReadsAny(in_order.op[n], before)) return -1;
        reader = n;
    }
    for (int n = p + 1; n < reader; ++n)
        for (int t = 0; t < op.terms; ++t)
            if (Writes(in_order.op[n], op.term[t])) return -1;
    return reader;
}

// Computes P inside C, as SlimLeanPasses says; false, changing nothing,
// when the terms would be more than MaxFusedTerms.
bool Fuse(const TableOp& p, TableOp* c) {
    uint16_t term[MaxTerms];
    int terms = 0;
    for (int t = 0; t < c->terms; ++t)
        if (c->term[t] != p.q && c->term[t] != p.q_bar) term[terms++] = c->term[t];
    for (int t = 0; t < p.terms; ++t) {
        bool known = false;
        for (int k = 0; k < terms; ++k) known = known || term[k] == p.term[t];
        if (known) continue;
        if (terms == MaxFusedTerms) return false;
        term[terms++] = p.term[t];
    }
    const auto bit_of = [&](unsigned n, uint16_t at) {
        for (int k = 0; k < terms; ++k)
            if (term[k] == at) return (n >> k) & 1u;
        return 0u;
    };
    uint64_t q_table = 0, signal_table = 0;
    for (unsigned n = 0; n < (1u << terms); ++n) {
        unsigned p_index = 0, c_index = 0;
        for (int t = 0; t < p.terms; ++t) p_index |= bit_of(n, p.term[t]) << t;
        const unsigned p_value = (p.q_table >> p_index) & 1u;
        for (int t = 0; t < c->terms; ++t) {
            const uint16_t at = c->term[t];
            c_index |= (at == p.q ? p_value : at == p.q_bar ? p_value ^ 1u : bit_of(n, at)) << t;
        }
        q_table |= ((c->q_table >> c_index) & 1u) << n;
        signal_table |= ((c->signal_table >> c_index) & 1u) << n;
    }
    for (int t = 0; t < MaxTerms; ++t) c->term[t] = t < terms ? term[t] : At(&PlanCells.zero);
    c->terms = static_cast<uint8_t>(terms);
    c->q_bit = static_cast<uint8_t>(terms);   // a flip-flop's present Q is among the terms, but no longer known by place
    c->q_table = q_table;
    c->signal_table = signal_table;
    DropIdleTerms(c);
    return true;
}

// The position of the op of the pass that writes Q at `q`; -1 if none.
int OpWriting(const TablePass& pass, uint16_t q) {
    for (int n = 0; n < pass.ops; ++n)
        if (pass.op[n].q == q) return n;
    return -1;
}

// The one op of the pass in device order that reads the result of the
// gate of the evaluate pass at evaluate.op[e] (one scheduled before the
// gate's own op there, or that op, reading the gate itself), when there is
// one; -1 otherwise.
int EvaluatedReader(const TablePass& evaluate, const TablePass& in_order, int e) {
    const TableOp& op = evaluate.op[e];
    if (!op.as_bits || op.signal_table != 0 || !IsGate(Devices[DeviceOfQCell(op.q)].Kind)) return -1;
    const int again = OpWriting(in_order, op.q);
    const DeviceCells cells = CellsOf(op);
    int reader = -1;
    for (int n = 0; n <= again; ++n) {
        if (!ReadsAny(in_order.op[n], cells)) continue;
        if (reader >= 0) return -1;
        reader = n;
    }
    return reader >= 0 && in_order.op[reader].as_bits ? reader : -1;
}

// Computes, in one sweep, every gate of `from` that `reader` (a
// FusingReader or EvaluatedReader) finds a reader for in `in_order` inside
// that reader, and takes its op out of `from`; returns whether it found
// one. A reader that takes a gate may then be taken by its own reader
// further on.
bool FuseSweep(const TablePass& evaluate, TablePass* from, TablePass* in_order, int (*reader)(const TablePass&, const TablePass&, int)) {
    bool fused = false;
    for (int p = 0; p < from->ops;) {
        const int c = reader(evaluate, *in_order, p);
        if (c < 0 || !Fuse(from->op[p], &in_order->op[c])) {
            ++p;
            continue;
        }
        for (int n = p; n + 1 < from->ops; ++n) from->op[n] = from->op[n + 1];
        --from->ops;
        fused = true;
    }
    return fused;
}

}  // namespace

void SlimLeanPasses(TablePass* evaluate, TablePass* in_order) {
    for (int n = 0; n < evaluate->ops; ++n) DropIdleTerms(&evaluate->op[n]);
    for (int n = 0; n < in_order->ops; ++n) DropIdleTerms(&in_order->op[n]);
    // A gate of the evaluate pass is read in the pass in device order; its
    // terms are cells no op of a row writes, so they hold there what they
    // held in the evaluate pass.
    for (bool fused = true; fused;) {
        const bool in_order_fused = FuseSweep(*evaluate, in_order, in_order, FusingReader);
        const bool evaluate_fused = FuseSweep(*evaluate, evaluate, in_order, EvaluatedReader);
        fused = in_order_fused || evaluate_fused;
    }
    // Q-bar goes with Q in one store: the ops fall into fewer forms.
    for (int n = 0; n < evaluate->ops; ++n) evaluate->op[n].writes_q_bar = true;
    for (int n = 0; n < in_order->ops; ++n) in_order->op[n].writes_q_bar = true;
}
