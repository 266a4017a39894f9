// SPDX-License-Identifier: MIT
// Random circuits, with feedback and flip-flops, run by the engine and by a
// separate plain model of the same rules written here; their pin values,
// forbidden-state signals, reports and truth tables must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "headless/headless.h"
#include "simulation/engine.h"
#include "tests/circuit_keys.h"
#include "tests/support/program_run.h"
#include "tests/support/text_count.h"

namespace {

using circuit_keys::CircuitSpec;
using circuit_keys::DevicePlan;
using circuit_keys::PinSpec;
using circuit_keys::TapSpec;

// The model: the circuit as a list of devices and the values as plain
// vectors, every device, pin and circuit input numbered from 1.
class Model {
public:
    // Row 0 and column 0 stay unused so that device, pin and input numbers index directly; pins 1
    // to 8 and inputs 1 to 100 fit. Everything starts at 0, even output 2, which becomes the
    // inverse of output 1 at the device's first Compute.
    explicit Model(const CircuitSpec& circuit)
        : circuit_(circuit),
          in_(circuit.devices.size() + 1, std::vector<int>(9, 0)),
          out_(circuit.devices.size() + 1, std::vector<int>(9, 0)),
          circuit_inputs_(101, 0) {}

    void SetCircuitInput(int k, int v) { circuit_inputs_[k] = v; }
    int CircuitInput(int k) const { return circuit_inputs_[k]; }
    int In(int i, int j) const { return in_[i][j]; }
    int Out(int i, int j) const { return out_[i][j]; }
    int Signals() const { return signals_; }
    int Devices() const { return static_cast<int>(circuit_.devices.size()); }

    // Every pin reads its driver as it stood before the pass; then every
    // device computes from what its pins read.
    void SynchronousPass() {
        // The copy and the two separate loops make the result independent of device numbers: a
        // change moves on by one device per pass. A NOT gate fed by its own output therefore flips
        // on every such pass.
        const std::vector<std::vector<int>> old_out = out_;
        for (int i = 1; i <= Devices(); ++i) ReadPins(i, old_out, false);
        for (int i = 1; i <= Devices(); ++i) Compute(i);
    }

    // Writes the level to the pins and computes nothing. The level stays there through later
    // passes, because ReadPins leaves clock pins alone.
    void SetClock(int v) {
        for (int i = 1; i <= Devices(); ++i)
            for (size_t j = 0; j < Plan(i).sources.size(); ++j)
                if (IsClock(Plan(i).sources[j])) in_[i][j + 1] = v;
    }

    // The high pass lets devices on the clock act once. The low pass then holds them while gates
    // take in their new outputs. A device of kind 7 to 10 whose last pin hangs on another device's
    // output can act in either pass.
    void ClockPulse() {
        SetClock(1);
        SynchronousPass();
        SetClock(0);
        SynchronousPass();
    }

    // Devices in number order, each reading what is there at its turn.
    void OrderedPass() {
        // Hands over out_ itself, not a copy, and computes each device right after reading it, so
        // later devices see new outputs and earlier ones saw the old. Two NOT gates in a row,
        // numbered 1 and 2, settle in one pass here but need two synchronous ones.
        for (int i = 1; i <= Devices(); ++i) ReadPins(i, out_, true);
    }

    // Changes input pins and leaves outputs as they are until the next pass.
    void ApplyInputsOnly() {
        for (int i = 1; i <= Devices(); ++i)
            for (size_t j = 0; j < Plan(i).sources.size(); ++j) {
                const PinSpec& s = Plan(i).sources[j];
                if (s.device == 0 && s.pin != 0) in_[i][j + 1] = circuit_inputs_[s.pin];
            }
    }

    int TapValue(const TapSpec& tap) const {
        if (tap.device == 0) return 0;
        // Kinds up to 6 are read at output 1 whatever pin the tap names; a tap on device 0 is
        // unconnected and reads 0.
        const int pin = Plan(tap.device).kind > 6 ? tap.pin : 1;
        return out_[tap.device][pin];
    }

private:
    // Device 0 marks a source outside the devices: pin 0 is the clock, pin n is circuit input n.
    static bool IsClock(const PinSpec& s) { return s.device == 0 && s.pin == 0; }
    const DevicePlan& Plan(int i) const { return circuit_.devices[i - 1]; }

    void ReadPins(int i, const std::vector<std::vector<int>>& outputs, bool settle) {
        for (size_t j = 0; j < Plan(i).sources.size(); ++j) {
            const PinSpec& s = Plan(i).sources[j];
            // A clock source matches neither condition and keeps what SetClock wrote. Sources
            // count from 0 and pins from 1, hence j + 1.
            if (s.device == 0 && s.pin != 0) in_[i][j + 1] = circuit_inputs_[s.pin];
            // A source may name output pins 3 to 8, which Compute does not write, so they read as
            // 0.
            if (s.device != 0) in_[i][j + 1] = outputs[s.device][s.pin];
        }
        if (settle) Compute(i);
    }

    void Compute(int i) {
        const std::vector<int>& in = in_[i];
        // A reference to the stored output: a case that assigns nothing keeps the device's
        // previous state.
        int& q = out_[i][1];
        // Gates look at pins 1 and 2 always, and at 3 up to their input count.
        std::vector<int> looked_at = {in[1], in[2]};
        // Pins 1 and 2 count even when unwired, and then hold 0. An AND with one input gives 0
        // whatever it reads, and a NAND with none gives 1.
        for (size_t j = 3; j <= Plan(i).sources.size(); ++j) looked_at.push_back(in[j]);
        bool all = true, any = false;
        for (int v : looked_at) {
            all = all && v != 0;
            any = any || v != 0;
        }
        switch (Plan(i).kind) {
        case 1: q = all; break;
        case 2: q = any; break;
        case 3: q = !all; break;
        case 4: q = !any; break;
        // Looks at pins 1 and 2 alone, however many inputs the device has.
        case 5: q = in[1] != in[2]; break;
        case 6: q = in[1] == 0; break;
        case 7:
            // The level counts, not an edge: the output follows pin 1 in each pass that finds pin
            // 2 at 1.
            if (in[2] == 1) q = in[1];
            break;
        case 8:
            // Flips once per pass while both pins are 1, so a pin 2 held at 1 by another device
            // flips it twice in one ClockPulse.
            if (in[2] == 1 && in[1] == 1) q = !q;
            break;
        case 9:
            if (in[3] == 1) {
                if (in[1] != in[2]) q = in[1];
                else if (in[1] == 1) ++signals_;
            }
            break;
        case 10:
            if (in[3] == 1) {
                if (in[1] != in[2]) q = in[1];
                else if (in[1] == 1) q = !q;
            }
            break;
        default: break;
        }
        // Runs for unknown kinds too: their output 1 stays 0, so output 2 reads 1 after the first
        // pass.
        out_[i][2] = !q;
    }

    CircuitSpec circuit_;
    std::vector<std::vector<int>> in_, out_;
    std::vector<int> circuit_inputs_;
    // Adds up over the model's whole life, truth table rows included, to be matched with the tones
    // of a whole run.
    int signals_ = 0;
};

// A random circuit of 1..max_devices devices of every kind (and two codes
// that are no kind), wired anywhere: feedback, self-loops, the clock and
// circuit inputs. Pins the dialogue would not ask are 1, as it stores them.
CircuitSpec RandomCircuit(std::mt19937& rng, int max_devices, int max_inputs) {
    // Both bounds are included. Each call advances the generator, so adding or reordering picks
    // changes the circuit that a seed stands for.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    CircuitSpec circuit;
    circuit.circuit_inputs = pick(0, max_inputs);
    const int devices = pick(1, max_devices);
    // Repeated entries weigh the choice: kinds 7 to 10 each come up 2 times in 19, kind 2 once in
    // 19.
    static const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 3, 6, 7, 8, 9, 10, 0, 12};
    for (int i = 1; i <= devices; ++i) {
        DevicePlan device;
        device.kind = kinds[pick(0, sizeof kinds / sizeof kinds[0] - 1)];
        int pins = 1;
        // Kind 0 falls in here as well and gets 0 to 8 pins; kinds 6 and 12 keep the single pin.
        if (device.kind < 6) pins = pick(0, 8);
        if (device.kind == 7 || device.kind == 8) pins = 2;
        if (device.kind == 9 || device.kind == 10) pins = 3;
        if (device.kind > 10) device.outputs = pick(0, 3);
        // Added before its pins are drawn, so that a pin wired to its own device finds it in the
        // list below.
        circuit.devices.push_back(device);
        for (int j = 1; j <= pins; ++j) {
            PinSpec source{0, 0};
            const int what = pick(0, 9);
            const bool clock_pin = device.kind >= 7 && device.kind <= 10 && j == pins;
            // The last pin of kinds 7 to 10 gets the clock in 6 cases of 10 and otherwise a
            // device's output. Other pins get a circuit input in 3, the clock in 1 and a device in
            // 6.
            if (clock_pin && what < 6) {
                source = {0, 0};
            } else if (what < 3) {
                // Without circuit inputs the pin still names input 1, which the model then leaves
                // at 0.
                source = {0, pick(1, circuit.circuit_inputs > 0 ? circuit.circuit_inputs : 1)};
            } else if (what == 3) {
                source = {0, 0};
            } else {
                source = {pick(1, devices), pick(0, 9) == 0 ? pick(3, 8) : pick(1, 2)};
                // Devices after this one are not in the list yet, so their output count cannot be
                // looked up and the drawn pin stays.
                const bool entered = source.device <= i;
                if (entered && circuit_keys::NumOutputsOf(circuit.devices[source.device - 1]) == 1) source.pin = 1;
            }
            circuit.devices.back().sources.push_back(source);
        }
    }
    const int outputs = pick(0, 6);
    for (int k = 1; k <= outputs; ++k) {
        TapSpec tap{pick(1, devices), pick(1, 2)};
        if (circuit.devices[tap.device - 1].kind <= 6) tap.pin = 1;
        circuit.outputs.push_back(tap);
    }
    return circuit;
}

// Every pin value of every device in use, engine against model.
void ExpectSameValues(const Model& model, const char* after) {
    for (int i = 1; i <= model.Devices(); ++i)
        for (int j = 1; j <= MaxPins; ++j) {
            // A failed ASSERT leaves just this helper, so the caller has to check for it and stop.
            ASSERT_EQ(InputValues[i][j], model.In(i, j)) << after << ": device " << i << " input " << j;
            ASSERT_EQ(OutputValues[i][j], model.Out(i, j)) << after << ": device " << i << " output " << j;
        }
}

TEST(RandomCircuits, EngineAgreesWithModelOverManyPassesAndCycles) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const CircuitSpec circuit = RandomCircuit(rng, seed % 3 == 0 ? 100 : 12, 6);
        PrepareMachine("");
        ClearCircuit();
        circuit_keys::StoreCircuit(circuit);
        Model model(circuit);
        for (int step = 0; step < 60; ++step) {
            // Draws from the generator that built the circuit, so one seed fixes both the circuit
            // and the steps.
            switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            case 0:
                for (int k = 1; k <= circuit.circuit_inputs; ++k) {
                    const int v = std::uniform_int_distribution<int>(0, 1)(rng);
                    CircuitInputValues[k] = static_cast<uint8_t>(v);
                    model.SetCircuitInput(k, v);
                }
                ApplyCircuitInputs();
                model.ApplyInputsOnly();
                ExpectSameValues(model, "inputs");
                break;
            case 1: case 2:
                EvaluateCircuit();
                model.SynchronousPass();
                ExpectSameValues(model, "EvaluateCircuit");
                break;
            case 3: case 4:
                ClockCycle();
                model.ClockPulse();
                ExpectSameValues(model, "ClockCycle");
                break;
            default:
                // A truth table row differs from ClockCycle in its second pass, which goes in
                // device order.
                SetClockPins(1);
                EvaluateCircuit();
                SetClockPins(0);
                EvaluateInDeviceOrder();
                model.SetClock(1);
                model.SynchronousPass();
                model.SetClock(0);
                model.OrderedPass();
                ExpectSameValues(model, "truth table row");
                break;
            }
            if (HasFatalFailure()) return;
        }
        const std::string& events = HeadlessEvents();
        // Each forbidden state sounds three 800 tones and then one off.
        EXPECT_EQ(Count(events, "tone 800\n"), 3 * model.Signals());
        EXPECT_EQ(Count(events, "tone off\n"), model.Signals());
    }
}

// The reports a user reads, written from the model in their fixed formats.
std::string Report(const Model& model, const CircuitSpec& circuit) {
    std::string text = "     Circuit Outputs     \nOutput Device Pin Results\n";
    char row[64];
    // A circuit without outputs still gets one row, with device 0, pin 0 and FALSE.
    const int rows = circuit.outputs.empty() ? 1 : static_cast<int>(circuit.outputs.size());
    for (int k = 1; k <= rows; ++k) {
        const TapSpec tap = circuit.outputs.empty() ? TapSpec{0, 0} : circuit.outputs[k - 1];
        const int pin = tap.device == 0 ? 0 : (circuit.devices[tap.device - 1].kind > 6 ? tap.pin : 1);
        std::snprintf(row, sizeof row, "  %2d   %4d  %3d   %s\n", k, tap.device, pin,
                      model.TapValue(tap) ? "TRUE" : "FALSE");
        text += row;
    }
    return text + "\n";
}

std::string TruthTable(Model& model, const CircuitSpec& circuit) {
    std::string text = "*** Truth Table ***\n";
    for (int row = 0; row < (1 << circuit.circuit_inputs); ++row) {
        // Input 1 is the lowest bit, and the digits print from the highest input down, so row 6 of
        // three inputs reads 110. The model is not reset between rows: flip-flops carry their
        // state on.
        for (int k = 1; k <= circuit.circuit_inputs; ++k) model.SetCircuitInput(k, (row >> (k - 1)) & 1);
        model.SetClock(1);
        model.SynchronousPass();
        model.SetClock(0);
        model.OrderedPass();
        text += "Inputs: ";
        for (int k = circuit.circuit_inputs; k >= 1; --k) text += model.CircuitInput(k) ? '1' : '0';
        text += " Outputs: ";
        for (int k = static_cast<int>(circuit.outputs.size()); k >= 1; --k)
            text += model.TapValue(circuit.outputs[k - 1]) ? '1' : '0';
        text += "\n";
    }
    return text + "\n";
}

TEST(RandomCircuits, TypedInCircuitsShowTheModelsReportsAndTruthTables) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(1000 + seed);
        const CircuitSpec circuit = RandomCircuit(rng, seed % 4 == 0 ? 60 : 10, 5);
        Model model(circuit);
        std::string keys = circuit_keys::NewCircuitKeys(circuit);
        std::string expected;
        for (int step = 0; step < 25; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 2)(rng);
            if (what == 0) {
                keys += "i";
                for (int k = 1; k <= circuit.circuit_inputs; ++k) {
                    const int v = std::uniform_int_distribution<int>(0, 1)(rng);
                    keys += v ? "x1" : "0";   // a stray key on the way is ignored
                    // No ApplyInputsOnly is needed, as the next pass reads the circuit inputs
                    // itself.
                    model.SetCircuitInput(k, v);
                    expected += "Enter value (1/0) for input " + std::to_string(k) + "\n";
                }
                expected += "\n";
            } else if (what == 1) {
                keys += "e";
                model.SynchronousPass();
                expected += Report(model, circuit);
            } else {
                keys += "c";
                model.ClockPulse();
                expected += Report(model, circuit);
            }
        }
        keys += "t";
        // Advances the model too, so the signal count below is complete only after this call.
        expected += TruthTable(model, circuit);
        const ProgramRun run = RunProgram(keys + "qy");
        expected += "\nReturn to DOS? (Y/N) \n";
        ASSERT_EQ(run.exit_code, 0);
        // Guards the subtraction below, which would wrap around on a transcript that is too short.
        // Only the tail is compared, so the dialogue that enters the circuit is left out.
        ASSERT_GE(run.transcript.size(), expected.size());
        EXPECT_EQ(run.transcript.substr(run.transcript.size() - expected.size()), expected);
        EXPECT_EQ(Count(run.events, "tone off\n"), model.Signals());
    }
}

}  // namespace
