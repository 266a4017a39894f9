// SPDX-License-Identifier: MIT
// The plan of a truth table's rows row by row, made once for the table:
// the cells the rows read and write, and for each device in each pass an
// op, its rule tabulated over the values its pins can take. The runner
// (truth_table_sequential.cpp) runs it.
#pragma once

#include <cstdint>

#include "circuit/circuit.h"

// The cells the rows read and write (index 0 of devices and pins unused):
// the outputs now, pin by pin (now[p][d] for device d), so that Q and
// Q-bar of every device lie together; Q and Q-bar as they stood before the
// evaluate pass, laid out the same; the pins that no pass writes (those
// past NumInputs, held[d][p] as the tables have them), the circuit inputs,
// and the two levels of the clock.
struct TableCells {
    uint8_t now[MaxPins + 1][MaxDevices + 1];
    uint8_t before[3][MaxDevices + 1];
    uint8_t held[MaxDevices + 1][MaxPins + 1];
    uint8_t inputs[MaxCircuitInputs + 1];
    uint8_t zero;
    uint8_t one;
};
extern TableCells PlanCells;
inline uint8_t* const CellBase = reinterpret_cast<uint8_t*>(&PlanCells);

// The device whose Q lies at `at`, a cell of PlanCells.now[1].
inline int DeviceOfQCell(uint16_t at) { return at - static_cast<int>(&PlanCells.now[1][0] - CellBase); }

// One device in one pass. Its index is made from the values of its
// `term` cells: for a gate, the sum of its read pins (a fold and XOR
// depend only on how many of them are 1); for a flip-flop, its read pins
// and its present Q as bits 0, 1, 2 and so on; for a code of no kind, its
// present Q. Terms past those read the cell that holds 0.
constexpr int MaxTerms = MaxPins;
struct TableOp;
using TableOpRun = void (*)(const TableOp& op);
struct TableOp {
    TableOpRun run;               // made for the op's count of terms and whether they are bits (set by the runner)
    uint16_t term[MaxTerms];
    uint16_t q_table;        // bit n: Q for index n
    uint16_t signal_table;   // bit n: index n sounds the SR signal
    uint16_t q, q_bar;       // the device's outputs
    uint8_t q_bit;           // for a flip-flop or no kind: the bit of the index that is its present Q
    uint8_t terms;           // the terms in use
    bool as_bits;            // the terms are bits of the index, not summed
    bool writes_q_bar;       // no op and no tap reads Q-bar when false: the runner leaves it for the end
};

// A run of ops of one form, op[begin..end) of its pass.
struct TableGroup {
    void (*run)(const TableOp* begin, const TableOp* end);   // set by the runner
    const TableOp* first;   // &op[begin] and &op[end] of its pass (set by the runner)
    const TableOp* past;
    int begin, end;
    bool each_its_own;   // ops that may sound the SR signal, each run by its own op's run, in device order
};

// One pass's ops, in the order they run, and their groups.
struct TablePass {
    int ops;
    TableOp op[MaxDevices];
    int groups;
    TableGroup group[MaxDevices];
};

struct TablePlan {
    int devices;
    int inputs;
    int outputs;
    bool computed[MaxDevices + 1];  // the devices computed here; index 0 unused
    bool q_bar_left[MaxDevices + 1];   // the devices whose ops write no Q-bar (the complement of Q); index 0 unused
    int fed_count;                  // devices computed elsewhere that these read, whose Q each row is given
    uint8_t fed[MaxDevices];
    TablePass evaluate;   // the evaluate pass: clock 1, device outputs as they stood
    TablePass in_order;   // the pass in device order: clock 0, device outputs as they stand
    // The same passes without the ops of the devices in `unseen`, for all
    // rows but the last one.
    TablePass lean_evaluate;
    TablePass lean_in_order;
    // Gates whose outputs neither a circuit output, nor a flip-flop, nor a
    // device outside the set reads, whatever the rows hold; each reading
    // only devices outside the set or ones of it numbered below it in the
    // pass in device order. Their values change no row's digits, and the
    // last row, which runs them, leaves them as every row would. Index 0
    // unused.
    bool unseen[MaxDevices + 1];
    uint16_t tap[MaxCircuitOutputs + 1];   // the cell of each circuit output's digit; index 0 unused
    bool values_known;   // every cell read holds 0 or 1, which the tables need
};
extern TablePlan Planned;

// Plans the rows of the devices in use that `computed` marks (index 0
// unused): the cells from the tables as they stand, the ops of the
// evaluate pass in groups of one form (the SR flip-flops last, in device
// order), the ops of the pass in device order in runs of one form (moved
// only past ops they neither read nor are read by), the taps, and the
// devices whose Q-bar nothing reads, whose ops then write none, and the
// lean passes without the unseen gates. The others
// are fed (Planned.fed: those the computed ones read). False when a computed
// device reads a fed one numbered at or above it (its value after the
// evaluate pass no one gives), or a cell read holds neither 0 nor 1.
bool PlanTable(const bool* computed);
