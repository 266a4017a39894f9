// The engine's two paths side by side: a random circuit and a random run
// of commands, played once on the reference passes and once on the
// compiled ones from the same start, with everything a user or a later
// command could see recorded after every step: the tables, the text
// screen, the transcript and the tone and delay events.
//
// Header only, for the differential test (tests/compiled_engine_test.cpp)
// and the fuzz target (fuzz/compiled_engine_fuzz.cpp), which is built from
// its one source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "machine/frontend.h"
#include "machine/machine.h"
#include "services/console.h"
#include "services/session.h"
#include "shell/circuit.h"
#include "simulation/engine.h"
#include "simulation/truth_table.h"
#include "tests/support/table_snapshot.h"

namespace engine_twins {

// Bytes that drive the choices: the given ones first, then a fixed
// pseudo-random run seeded from them, so a short input still makes a
// whole circuit.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : data_(data), size_(size) {
        for (size_t n = 0; n < size; ++n) state_ = state_ * 31 + data[n] + 1;
    }
    uint8_t Next() {
        if (at_ < size_) return data_[at_++];
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint8_t>(state_ >> 24);
    }
    int Below(int n) { return n <= 1 ? 0 : (Next() | Next() << 8) % n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

// Everything the engine and the truth table may touch, and the screen.
struct Tables {
    CircuitTables circuit;
    uint8_t screen[TextColumns * 25 * 2];
    int cursor_x, cursor_y;
};

inline Tables Capture() {
    Tables t;
    std::memset(&t, 0, sizeof t);
    t.circuit = TakeTables();
    std::memcpy(t.screen, ConsoleTextMemory(), sizeof t.screen);
    t.cursor_x = ConsoleCursorX();
    t.cursor_y = ConsoleCursorY();
    return t;
}

// Puts the circuit part of t back (the screen is the console's own).
inline void RestoreCircuit(const Tables& t) { PutTablesBack(t.circuit); }

// Where the tables first differ, or "" when they agree.
inline std::string Difference(const Tables& a, const Tables& b) {
    struct Part {
        const char* name;
        size_t offset, size;
    };
    constexpr size_t c = offsetof(Tables, circuit);
    static const Part parts[] = {
        {"Devices", c + offsetof(CircuitTables, devices), sizeof(CircuitTables::devices)},
        {"Sources", c + offsetof(CircuitTables, sources), sizeof(CircuitTables::sources)},
        {"InputValues", c + offsetof(CircuitTables, input_values), sizeof(CircuitTables::input_values)},
        {"OutputValues", c + offsetof(CircuitTables, output_values), sizeof(CircuitTables::output_values)},
        {"CircuitInputValues", c + offsetof(CircuitTables, circuit_input_values), sizeof(CircuitTables::circuit_input_values)},
        {"CircuitOutputs", c + offsetof(CircuitTables, circuit_outputs), sizeof(CircuitTables::circuit_outputs)},
        {"Positions", c + offsetof(CircuitTables, positions), sizeof(CircuitTables::positions)},
        {"counts", c + offsetof(CircuitTables, counts), sizeof(CircuitTables::counts)},
        {"text screen", offsetof(Tables, screen), sizeof(Tables::screen)},
    };
    const auto* pa = reinterpret_cast<const uint8_t*>(&a);
    const auto* pb = reinterpret_cast<const uint8_t*>(&b);
    for (const Part& part : parts)
        for (size_t n = 0; n < part.size; ++n)
            if (pa[part.offset + n] != pb[part.offset + n])
                return std::string(part.name) + " byte " + std::to_string(n) + ": " +
                       std::to_string(pa[part.offset + n]) + " against " + std::to_string(pb[part.offset + n]);
    if (a.cursor_x != b.cursor_x || a.cursor_y != b.cursor_y) return "cursor";
    return "";
}

// The front-end of the runs: it keeps the transcript and the events.
struct Record {
    std::string transcript;
    std::string events;
};
inline Record Recorded;

inline void NoPresent() {}
inline void NoInput(int) {}
inline void NoSpeaker(unsigned) {}
inline void NoDelay(unsigned) {}
inline void KeepEvent(const char* line) { (Recorded.events += line) += '\n'; }
inline void KeepTranscript(unsigned char code) { Recorded.transcript += static_cast<char>(code); }
inline void NoFinish(int) {}
inline const FrontendOps RecordingFrontend = {"twins",  NoPresent,      NoInput,       NoSpeaker,
                                              NoDelay, KeepEvent,      KeepTranscript, NoFinish};

// A random circuit of every kind, with numbers beyond the tables as a
// loaded file may hold them. A forward circuit has no flip-flop and only
// sources below each device, as the truth table computes 64 rows at once.
inline void BuildRandomCircuit(Choices& c) {
    NoteWiringChanged();
    std::memset(Devices, 0, sizeof Devices);
    std::memset(Sources, 0, sizeof Sources);
    std::memset(CircuitOutputs, 0, sizeof CircuitOutputs);
    const bool forward = c.Next() % 2 == 0;
    static const int16_t input_counts[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 4, 16, -1, 120};
    CircuitInputCount = input_counts[c.Below(sizeof input_counts / sizeof input_counts[0])];
    const int inputs = CircuitInputsInUse();
    static const int16_t device_counts[] = {0, 1, 2, 3, 5, 8, 20, 100, 101, -2};
    DeviceCount = c.Next() % 4 == 0 ? device_counts[c.Below(10)] : static_cast<int16_t>(1 + c.Below(100));
    const int devices = DevicesInUse();
    for (int i = 1; i <= MaxDevices; ++i) {
        const uint8_t kind = static_cast<uint8_t>(forward ? c.Below(7) : c.Below(13));   // 0 and 11, 12: no kind
        Devices[i] = {static_cast<uint8_t>(c.Next() % 16 == 0 ? c.Below(12) : 1 + c.Below(8)),
                      static_cast<uint8_t>(1 + c.Below(2)), kind};
        for (int j = 1; j <= MaxPins; ++j) {
            InputSource& s = Sources[i][j];
            const int what = c.Below(8);
            if (what == 0) {
                s = {0, 0};
            } else if (what <= 2 || (forward && i == 1)) {
                s = {0, static_cast<uint8_t>(c.Next() % 16 == 0 ? c.Next() : 1 + c.Below(inputs + 1))};
            } else {
                const int d = forward ? 1 + c.Below(i - 1) : 1 + c.Below(devices + 3);
                const int p = c.Next() % 8 == 0 ? c.Below(12) : 1 + c.Below(2);
                s = {static_cast<uint8_t>(d), static_cast<uint8_t>(p)};
            }
        }
    }
    for (int k = 1; k <= MaxCircuitInputs; ++k) CircuitInputValues[k] = c.Next() & 1;
    for (int i = 1; i <= MaxDevices; ++i)
        for (int j = 1; j <= MaxPins; ++j) {
            InputValues[i][j] = c.Next() & 1;
            OutputValues[i][j] = j <= 2 ? c.Next() & 1 : 0;
        }
    CircuitOutputCount = static_cast<int16_t>(c.Next() % 16 == 0 ? c.Below(60) : c.Below(31));
    for (int k = 1; k <= MaxCircuitOutputs; ++k)
        CircuitOutputs[k] = {static_cast<uint8_t>(c.Below(devices + 6)), static_cast<uint8_t>(c.Next() % 8 == 0 ? c.Below(11) : 1 + c.Below(2))};
}

// One command or edit of a run.
struct Step {
    enum Kind { Evaluate, Clock, Truth, Apply, InOrder, SetInput, Rewire, Recount } kind;
    int a, b, c, d;
};

inline std::vector<Step> RandomSteps(Choices& c) {
    std::vector<Step> steps;
    const int count = 1 + c.Below(8);
    for (int n = 0; n < count; ++n) {
        const auto kind = static_cast<Step::Kind>(c.Below(8));
        steps.push_back({kind, c.Below(101) + 1, c.Below(9) + 1, c.Below(103), c.Below(10)});
    }
    return steps;
}

inline void RunStep(const Step& step) {
    switch (step.kind) {
    case Step::Evaluate: EvaluateCircuit(); break;
    case Step::Clock: ClockCycle(); break;
    case Step::Truth: PrintTruthTable(); break;
    case Step::Apply: ApplyCircuitInputs(); break;
    case Step::InOrder: EvaluateInDeviceOrder(); break;
    case Step::SetInput: CircuitInputValues[(step.a - 1) % MaxCircuitInputs + 1] = step.b & 1; break;
    case Step::Rewire:   // an edit of the wiring, as Alter makes one: the compiled form must follow
        NoteWiringChanged();
        Sources[(step.a - 1) % MaxDevices + 1][(step.b - 1) % MaxPins + 1] = {static_cast<uint8_t>(step.c),
                                                                             static_cast<uint8_t>(step.d)};
        break;
    case Step::Recount: DeviceCount = static_cast<int16_t>(step.c); break;
    }
}

// What a run leaves after each step.
struct Outcome {
    std::vector<Tables> tables;
    std::vector<std::string> transcripts;
    std::vector<std::string> events;
};

inline Outcome Play(const Tables& start, const std::vector<Step>& steps, EnginePath path) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    ConsoleSetTextMode(TextMode80x25Colour);
    ConsoleSetWindow(1, 2, 80, 25);
    RestoreCircuit(start);
    ActiveEnginePath = path;
    Outcome outcome;
    for (const Step& step : steps) {
        Recorded = {};
        RunStep(step);
        outcome.tables.push_back(Capture());
        outcome.transcripts.push_back(Recorded.transcript);
        outcome.events.push_back(Recorded.events);
    }
    ActiveEnginePath = EnginePath::Compiled;
    return outcome;
}

// The first difference of two runs of the same steps, or "" when none.
inline std::string FirstDifference(const Outcome& reference, const Outcome& compiled) {
    for (size_t n = 0; n < reference.tables.size(); ++n) {
        const std::string at = "after step " + std::to_string(n + 1) + ": ";
        const std::string tables = Difference(reference.tables[n], compiled.tables[n]);
        if (!tables.empty()) return at + tables;
        if (reference.transcripts[n] != compiled.transcripts[n]) return at + "transcript";
        if (reference.events[n] != compiled.events[n]) return at + "events";
    }
    return "";
}

// Builds a circuit and a run from the choices and plays it on both paths.
inline std::string CompareOneRun(Choices& c) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    BuildRandomCircuit(c);
    const Tables start = Capture();
    const std::vector<Step> steps = RandomSteps(c);
    const Outcome reference = Play(start, steps, EnginePath::Reference);
    const Outcome compiled = Play(start, steps, EnginePath::Compiled);
    return FirstDifference(reference, compiled);
}

}  // namespace engine_twins
