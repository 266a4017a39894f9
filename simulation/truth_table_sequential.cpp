#include "simulation/truth_table_sequential.h"

#include <cstdint>
#include <cstring>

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

// One device of the passes: its kind, the pins its rule reads, and the cell
// each such pin reads in the evaluate pass (clock 1, device outputs as they
// stood before the pass) and in the pass in device order (clock 0, device
// outputs as they stand). Pin j at [j]; index 0 unused.
struct Step {
    uint8_t kind;
    uint8_t read;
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

void PlanDevice(int i) {
    Step& step = Form.step[i];
    const int pins = InputPinsOf(i);
    step.kind = Devices[i].Kind;
    step.read = static_cast<uint8_t>(PinsReadBy(step.kind, pins));
    step.outputs = Cell.now[i];
    for (int j = 1; j <= step.read; ++j) {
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

// Computes one device from the cells its pins read, by its rule; an SR
// flip-flop in the forbidden state sounds the signal.
void RunStep(const Step& step, const uint8_t* const* cells) {
    uint8_t pin[MaxPins + 1] = {};
    for (int j = 1; j <= step.read; ++j) pin[j] = *cells[j];
    if (SoundsForbiddenState(step.kind, pin)) SoundTableSignal();
    const uint8_t q = IsGate(step.kind) ? GateQ<ByteLogic>(step.kind, pin, step.read) : FlipFlopQ(step.kind, pin, step.outputs[1]);
    step.outputs[1] = q;
    step.outputs[2] = ByteLogic::Not(q);
}

// The row's passes: its circuit inputs, the evaluate pass with the clock
// at 1 on the outputs as they stood, the pass in device order with it at 0.
void RunRow(int row) {
    for (int k = 1; k <= Form.inputs; ++k) Cell.inputs[k] = (k <= 16 && ((row >> (k - 1)) & 1)) ? 1 : 0;
    std::memcpy(Cell.before, Cell.now, sizeof Cell.now[0] * static_cast<size_t>(Form.devices + 1));
    for (int i = 1; i <= Form.devices; ++i) RunStep(Form.step[i], Form.step[i].evaluate_cell);
    for (int i = 1; i <= Form.devices; ++i) RunStep(Form.step[i], Form.step[i].in_order_cell);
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
