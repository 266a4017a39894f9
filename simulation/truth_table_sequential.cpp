#include "simulation/truth_table_sequential.h"

#include <array>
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

// One device of the passes: how it is computed, the cell each pin its
// rule reads takes its value from in the evaluate pass (clock 1, device
// outputs as they stood before the pass) and in the pass in device order
// (clock 0, device outputs as they stand), and its outputs. Pin j at [j];
// index 0 unused.
struct Step;
using StepRun = void (*)(const Step& step, const uint8_t* const* cells);
struct Step {
    StepRun run;
    uint8_t* outputs;   // Q at [1], Q-bar at [2]
    const uint8_t* evaluate_cell[MaxPins + 1];
    const uint8_t* in_order_cell[MaxPins + 1];
};

struct Plan {
    int devices;
    int inputs;
    int outputs;
    Step step[MaxDevices + 1];                 // index 0 unused
    const uint8_t* tap[MaxCircuitOutputs + 1];  // the cell of each circuit output's digit; index 0 unused
};
Plan Form;

// The cell of source (d, p) for a pin of a device in use: a circuit
// input's, a device output's (now or before, for a device in use, pins 1
// and 2; the table's own value for anything no pass writes), or the clock.
const uint8_t* SourceCell(const InputSource& source, bool evaluate_pass) {
    const int d = source.SourceDevice, p = source.SourcePin;
    if (d == 0 && p == 0) return evaluate_pass ? &Cell.one : &Cell.zero;
    if (d == 0) return p <= MaxCircuitInputs ? &Cell.inputs[p] : &Cell.zero;
    if (!IsDeviceNumber(d) || !IsPinNumber(p)) return &Cell.zero;
    if (evaluate_pass && d <= Form.devices && p <= 2) return &Cell.before[d][p];
    return &Cell.now[d][p];
}

// Computes a device of kind Kind whose rule reads Read pins from the
// cells, by its rule; an SR flip-flop in the forbidden state sounds the
// signal.
template <uint8_t Kind, int Read>
void RunStepOf(const Step& step, const uint8_t* const* cells) {
    uint8_t pin[MaxPins + 1];
    for (int j = 1; j <= Read; ++j) pin[j] = *cells[j];
    uint8_t q;
    if constexpr (IsGate(Kind)) {
        for (int j = Read + 1; j <= 2; ++j) pin[j] = 0;   // read by no rule of fewer pins; kept defined
        q = GateQ<ByteLogic>(Kind, pin, Read);
    } else if constexpr (IsFlipFlop(Kind)) {
        if constexpr (Kind == KindSRFlipFlop)
            if (SoundsForbiddenState(Kind, pin)) SoundTableSignal();
        q = FlipFlopQ(Kind, pin, step.outputs[1]);
    } else {
        q = step.outputs[1];
    }
    step.outputs[1] = q;
    step.outputs[2] = ByteLogic::Not(q);
}

// The step of each kind by the pins its rule reads: gates by [kind][read],
// index 0 of each unused; other kinds read a fixed number.
template <uint8_t Kind, int... Read>
constexpr std::array<StepRun, sizeof...(Read)> StepsOf(std::integer_sequence<int, Read...>) {
    return {RunStepOf<Kind, Read>...};
}
constexpr auto AndSteps = StepsOf<KindAnd>(std::make_integer_sequence<int, MaxPins + 1>());
constexpr auto OrSteps = StepsOf<KindOr>(std::make_integer_sequence<int, MaxPins + 1>());
constexpr auto NandSteps = StepsOf<KindNand>(std::make_integer_sequence<int, MaxPins + 1>());
constexpr auto NorSteps = StepsOf<KindNor>(std::make_integer_sequence<int, MaxPins + 1>());

StepRun StepRunOf(uint8_t kind, int read) {
    switch (kind) {
    case KindAnd: return AndSteps[read];
    case KindOr: return OrSteps[read];
    case KindNand: return NandSteps[read];
    case KindNor: return NorSteps[read];
    case KindXor: return RunStepOf<KindXor, 2>;
    case KindInverter: return RunStepOf<KindInverter, 1>;
    case KindDFlipFlop: return RunStepOf<KindDFlipFlop, 2>;
    case KindTFlipFlop: return RunStepOf<KindTFlipFlop, 2>;
    case KindSRFlipFlop: return RunStepOf<KindSRFlipFlop, 3>;
    case KindJKFlipFlop: return RunStepOf<KindJKFlipFlop, 3>;
    default: return RunStepOf<0, 0>;
    }
}

void PlanDevice(int i) {
    Step& step = Form.step[i];
    const int pins = InputPinsOf(i);
    const uint8_t kind = Devices[i].Kind;
    const int read = PinsReadBy(kind, pins);
    step.run = StepRunOf(kind, read);
    step.outputs = Cell.now[i];
    for (int j = 1; j <= read; ++j) {
        const bool held = j > pins;
        step.evaluate_cell[j] = held ? &Cell.held[i][j] : SourceCell(Sources[i][j], true);
        step.in_order_cell[j] = held ? &Cell.held[i][j] : SourceCell(Sources[i][j], false);
    }
}

void PlanTable() {
    std::memcpy(Cell.now, OutputValues, sizeof Cell.now);
    std::memcpy(Cell.held, InputValues, sizeof Cell.held);
    std::memcpy(Cell.inputs, CircuitInputValues, sizeof Cell.inputs);
    Cell.zero = 0;
    Cell.one = 1;
    Form.devices = DevicesInUse();
    Form.inputs = CircuitInputsInUse();
    Form.outputs = CircuitOutputsInUse();
    for (int i = 1; i <= Form.devices; ++i) PlanDevice(i);
    for (int k = 1; k <= Form.outputs; ++k) {
        const OutputTap& tap = CircuitOutputs[k];
        Form.tap[k] = IsDeviceNumber(tap.Device) && IsPinNumber(tap.Pin) ? &Cell.now[tap.Device][tap.Pin] : &Cell.zero;
    }
}

// The row's passes: its circuit inputs, the evaluate pass with the clock
// at 1 on the outputs as they stood, the pass in device order with it at 0.
void RunRow(int row) {
    for (int k = 1; k <= Form.inputs; ++k) Cell.inputs[k] = (k <= 16 && ((row >> (k - 1)) & 1)) ? 1 : 0;
    std::memcpy(Cell.before, Cell.now, sizeof Cell.now[0] * static_cast<size_t>(Form.devices + 1));
    for (const Step* step = Form.step + 1; step != Form.step + Form.devices + 1; ++step) step->run(*step, step->evaluate_cell);
    for (const Step* step = Form.step + 1; step != Form.step + Form.devices + 1; ++step) step->run(*step, step->in_order_cell);
}

void WriteRow(const TruthTableOutput& out, int row) {
    char digits[MaxCircuitOutputs];
    for (int k = Form.outputs; k >= 1; --k) digits[Form.outputs - k] = *Form.tap[k] != 0 ? '1' : '0';
    char line[MaxRowTextLength];
    out.text(line, PutRowText(line, row, Form.inputs, digits, Form.outputs), out.context);
    out.line_end(out.context);
}

}  // namespace

void WriteRowsSequential(const TruthTableOutput& out, int last_row) {
    if (last_row < 0) return;
    PlanTable();
    for (int row = 0; row <= last_row; ++row) {
        RunRow(row);
        WriteRow(out, row);
    }
    for (int i = 1; i <= Form.devices; ++i) {
        OutputValues[i][1] = Cell.now[i][1];
        OutputValues[i][2] = Cell.now[i][2];
    }
}
