// SPDX-License-Identifier: MIT
// The truth table's fast forms beside its reference form: a random circuit
// and a random run of commands, played twice from the same start, once
// with every table in the reference form (each row by the reference
// passes) and once with the Truth command as the program runs it, with
// everything a user or a later command could see recorded after every
// step: the tables, the text screen, the transcript and the tone and delay
// events, and the two in the order they came.
//
// Header only, for the differential test (tests/truth_table_forms_test.cpp)
// and the fuzz target (fuzz/truth_table_forms_fuzz.cpp), which is built
// from its one source file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "circuit/circuit.h"
#include "machine/frontend.h"
#include "machine/machine.h"
#include "services/console.h"
#include "services/session.h"
#include "simulation/engine.h"
#include "simulation/table_forms/truth_table_forms.h"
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
    std::string found = TablesDifference(a.circuit, b.circuit);
    if (found.empty()) found = BytesDifference("text screen", a.screen, b.screen, sizeof a.screen);
    if (found.empty() && (a.cursor_x != b.cursor_x || a.cursor_y != b.cursor_y)) found = "cursor";
    return found;
}

// The front-end of the runs: it keeps the transcript and the events.
struct Record {
    std::string transcript;
    std::string events;
    std::string both;   // the transcript's codes and the event lines, as they came
};
inline Record Recorded;

inline void NoPresent() {}
inline void NoInput(int) {}
inline void NoSpeaker(unsigned) {}
inline void NoDelay(unsigned) {}
inline void KeepEvent(const char* line) {
    (Recorded.events += line) += '\n';
    ((Recorded.both += '[') += line) += ']';
}
inline void KeepTranscript(unsigned char code) {
    Recorded.transcript += static_cast<char>(code);
    Recorded.both += static_cast<char>(code);
}
inline void NoFinish(int) {}
// The same front-end keeping the events apart from the text, as the
// headless one does with the two in different files: a table may then
// sound its signals together, and takes each run of events in one piece.
inline void KeepEventLines(const char* lines, size_t length) {
    const std::string text(lines, length);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        KeepEvent(text.substr(at, end - at).c_str());
        at = end + 1;
    }
}
inline bool Apart() { return true; }
inline const FrontendOps ApartFrontend = {"twins apart", NoPresent,      NoInput,  NoSpeaker, NoDelay, KeepEvent,
                                          KeepTranscript, NoFinish, nullptr, KeepEventLines, Apart};
inline const FrontendOps RecordingFrontend = {"twins",  NoPresent,      NoInput,       NoSpeaker,
                                              NoDelay, KeepEvent,      KeepTranscript, NoFinish};

// A random circuit of every kind, with numbers beyond the tables as a
// loaded file may hold them, in one of three shapes. A forward circuit has
// no flip-flop and only sources below each device, as the truth table
// computes 64 rows at once; a circuit with a forward cone has such devices
// for its outputs and others of every kind, wired anywhere, that none of
// those read (the truth table computes the cone 64 rows at once and the
// others beside it); any other circuit is wired anywhere.
inline void BuildRandomCircuit(Choices& c) {
    std::memset(Devices, 0, sizeof Devices);
    std::memset(Sources, 0, sizeof Sources);
    std::memset(CircuitOutputs, 0, sizeof CircuitOutputs);
    const int shape = c.Below(3);
    const bool forward = shape == 0;
    bool outside[MaxDevices + 1] = {};   // with a cone: the devices outside it
    if (shape == 1)
        for (bool& out : outside) out = c.Below(4) == 0;
    auto inside_below = [&](int i) {   // a device inside the cone below i, or 0
        for (int tries = 0; tries < 8 && i > 1; ++tries) {
            const int d = 1 + c.Below(i - 1);
            if (!outside[d]) return d;
        }
        return 0;
    };
    static const int16_t input_counts[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 4, 16, -1, 120};
    CircuitInputCount = input_counts[c.Below(sizeof input_counts / sizeof input_counts[0])];
    const int inputs = CircuitInputsInUse();
    static const int16_t device_counts[] = {0, 1, 2, 3, 5, 8, 20, 100, 101, -2};
    DeviceCount = c.Next() % 4 == 0 ? device_counts[c.Below(10)] : static_cast<int16_t>(1 + c.Below(100));
    const int devices = DevicesInUse();
    for (int i = 1; i <= MaxDevices; ++i) {
        const bool wired_forward = forward || (shape == 1 && !outside[i]);
        const uint8_t kind = static_cast<uint8_t>(wired_forward ? c.Below(7) : c.Below(13));   // 0 and 11, 12: no kind
        Devices[i] = {static_cast<uint8_t>(c.Next() % 16 == 0 ? c.Below(12) : 1 + c.Below(8)),
                      static_cast<uint8_t>(1 + c.Below(2)), kind};
        for (int j = 1; j <= MaxPins; ++j) {
            InputSource& s = Sources[i][j];
            const int what = c.Below(8);
            if (what == 0) {
                s = {0, 0};
            } else if (what <= 2 || (wired_forward && (i == 1 || (shape == 1 && inside_below(i) == 0)))) {
                s = {0, static_cast<uint8_t>(c.Next() % 16 == 0 ? c.Next() : 1 + c.Below(inputs + 1))};
            } else {
                // Outside a cone mostly below, as a device beside it must read the cone.
                const bool below = forward || (shape == 1 && i > 1 && c.Below(8) != 0);
                const int d = wired_forward ? (forward ? 1 + c.Below(i - 1) : inside_below(i))
                                            : below ? 1 + c.Below(i - 1) : 1 + c.Below(devices + 3);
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
    for (int k = 1; k <= MaxCircuitOutputs; ++k) {
        int d = c.Below(devices + 6);
        if (shape == 1 && d >= 1 && d <= devices && outside[d] && c.Below(8) != 0) d = inside_below(d);
        CircuitOutputs[k] = {static_cast<uint8_t>(d), static_cast<uint8_t>(c.Next() % 8 == 0 ? c.Below(11) : 1 + c.Below(2))};
    }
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
        const int pick = c.Below(11);   // tables three times as often as any other step
        const auto kind = pick >= 8 ? Step::Truth : static_cast<Step::Kind>(pick);
        steps.push_back({kind, c.Below(101) + 1, c.Below(9) + 1, c.Below(103), c.Below(10)});
    }
    steps.push_back({Step::Truth, 0, 0, 0, 0});
    return steps;
}

// The reference form's output: each text and line end straight to the
// console, as the rows come.
inline void ConsoleText(const char* cp437, int length, void*) { ConsoleWriteText(std::string(cp437, static_cast<size_t>(length)).c_str()); }
inline void ConsoleLineEnd(void*) { ConsoleWriteLineEnd(); }
inline const TruthTableOutput UnheldConsole = {ConsoleText, ConsoleLineEnd, nullptr};

inline void RunStep(const Step& step, TableForm form) {
    switch (step.kind) {
    case Step::Evaluate: EvaluateCircuit(); break;
    case Step::Clock: ClockCycle(); break;
    case Step::Truth:
        if (form == TableForm::Reference) {
            WriteTruthTableBy(TableForm::Reference, UnheldConsole);
        } else {
            RunLevelsLaneByLane(form == TableForm::FastestLaneByLane);
            PrintTruthTable();
            RunLevelsLaneByLane(false);
        }
        break;
    case Step::Apply: ApplyCircuitInputs(); break;
    case Step::InOrder: EvaluateInDeviceOrder(); break;
    case Step::SetInput: CircuitInputValues[(step.a - 1) % MaxCircuitInputs + 1] = step.b & 1; break;
    case Step::Rewire:   // an edit of the wiring, as Alter makes one: the next table must follow it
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
    std::vector<std::string> both;
};

inline Outcome Play(const Tables& start, const std::vector<Step>& steps, TableForm form,
                    const FrontendOps& frontend = RecordingFrontend) {
    PowerOn(FindAdapter("vga"), &frontend);
    ConsoleSetTextMode(TextMode80x25Colour);
    ConsoleSetWindow(1, 2, 80, 25);
    RestoreCircuit(start);
    Outcome outcome;
    for (const Step& step : steps) {
        Recorded = {};
        RunStep(step, form);
        outcome.tables.push_back(Capture());
        outcome.transcripts.push_back(Recorded.transcript);
        outcome.events.push_back(Recorded.events);
        outcome.both.push_back(Recorded.both);
    }
    return outcome;
}

// The first difference of two runs of the same steps, or "" when none.
inline std::string FirstDifference(const Outcome& reference, const Outcome& fast) {
    for (size_t n = 0; n < reference.tables.size(); ++n) {
        const std::string at = "after step " + std::to_string(n + 1) + ": ";
        const std::string tables = Difference(reference.tables[n], fast.tables[n]);
        if (!tables.empty()) return at + tables;
        if (reference.transcripts[n] != fast.transcripts[n]) return at + "transcript";
        if (reference.events[n] != fast.events[n]) return at + "events";
        if (reference.both[n] != fast.both[n]) return at + "order of text and events";
    }
    return "";
}

// Builds a circuit and a run from the choices and plays it in the
// reference form and the fast ones (their levels as vectors where the
// processor has them, and lane by lane).
inline std::string CompareOneRun(Choices& c) {
    PowerOn(FindAdapter("vga"), &RecordingFrontend);
    BuildRandomCircuit(c);
    const Tables start = Capture();
    const std::vector<Step> steps = RandomSteps(c);
    const Outcome reference = Play(start, steps, TableForm::Reference);
    const Outcome fast = Play(start, steps, TableForm::Fastest);
    const std::string difference = FirstDifference(reference, fast);
    if (!difference.empty()) return difference;
    const std::string lane_difference = FirstDifference(reference, Play(start, steps, TableForm::FastestLaneByLane));
    if (!lane_difference.empty()) return "lane by lane, " + lane_difference;
    // Events apart from the text: their order among themselves must hold.
    Outcome apart = Play(start, steps, TableForm::Fastest, ApartFrontend);
    apart.both = reference.both;
    const std::string apart_difference = FirstDifference(reference, apart);
    return apart_difference.empty() ? "" : "with events apart, " + apart_difference;
}

}  // namespace engine_twins
