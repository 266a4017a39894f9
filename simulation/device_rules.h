// SPDX-License-Identifier: MIT
// The rules of the devices, each written once: what a gate makes of its
// input pins, what a flip-flop makes of its inputs and its present Q, and
// Q-bar. The reference passes compute one device at a time on bytes; the
// truth table's fast forms compute on bytes too, or on words that hold one
// row per bit. Every path calls these.
//
// Pins are passed as an array indexed as the tables are, pin j at [j]
// (index 0 unused), or read one at a time as pin_at(j) where they lie.
#pragma once

#include <cstdint>

#include "circuit/circuit.h"

// Logic on one stored value: a byte that the gates read as true when it is
// not 0, and whose results are 0 or 1.
struct ByteLogic {
    using Value = uint8_t;
    static constexpr Value And(Value a, Value b) { return static_cast<Value>((a != 0) & (b != 0)); }
    static constexpr Value Or(Value a, Value b) { return static_cast<Value>((a != 0) | (b != 0)); }
    static constexpr Value Not(Value a) { return a == 0 ? 1 : 0; }
    // XOR compares its two values as they are.
    static constexpr Value Differ(Value a, Value b) { return a != b ? 1 : 0; }
};

// Logic on 256 rows at once, in four 64-bit words side by side: bit b of
// word l is the value of row 64 l + b, every bit 0 or 1 by construction.
constexpr int WordLanes = 4;
struct LaneWords {
    uint64_t lane[WordLanes];
};
struct WordLogic {
    using Value = LaneWords;
    static constexpr Value And(Value a, Value b) {
        for (int l = 0; l < WordLanes; ++l) a.lane[l] &= b.lane[l];
        return a;
    }
    static constexpr Value Or(Value a, Value b) {
        for (int l = 0; l < WordLanes; ++l) a.lane[l] |= b.lane[l];
        return a;
    }
    static constexpr Value Not(Value a) {
        for (uint64_t& word : a.lane) word = ~word;
        return a;
    }
    static constexpr Value Differ(Value a, Value b) {
        for (int l = 0; l < WordLanes; ++l) a.lane[l] ^= b.lane[l];
        return a;
    }
};

// The device kinds the rules below name; any other code is no kind.
constexpr bool IsFoldedGate(uint8_t kind) { return kind >= KindAnd && kind <= KindNor; }
constexpr bool IsGate(uint8_t kind) { return kind >= KindAnd && kind <= KindInverter; }
constexpr bool IsFlipFlop(uint8_t kind) { return kind >= KindDFlipFlop && kind <= KindJKFlipFlop; }

// The pins a gate of `kind` reads, given its pin count `pins` (0..8): a
// fold reads pins 1 and 2 whatever the count says, then 3 up to the count;
// XOR reads pins 1 and 2, the INVERTER pin 1; no other kind reads any.
constexpr int PinsReadByGate(uint8_t kind, int pins) {
    if (IsFoldedGate(kind)) return pins > 2 ? pins : 2;
    if (kind == KindXor) return 2;
    if (kind == KindInverter) return 1;
    return 0;
}

// The pins any device of `kind` reads: a gate's, 1 and 2 for the D and T
// flip-flops, 1 to 3 for the SR and JK; none for a code that is no kind.
constexpr int PinsReadBy(uint8_t kind, int pins) {
    if (IsGate(kind)) return PinsReadByGate(kind, pins);
    if (kind == KindDFlipFlop || kind == KindTFlipFlop) return 2;
    if (kind == KindSRFlipFlop || kind == KindJKFlipFlop) return 3;
    return 0;
}

// AND, OR, NAND, NOR: pins 1 and 2 combined, then pins 3 up
// to `read` (PinsReadByGate) folded in in order; NAND and NOR complement
// the result once, at the end. Pin j is pin_at(j).
template <class L, class PinAt>
constexpr typename L::Value FoldGateAt(uint8_t kind, PinAt pin_at, int read) {
    typename L::Value q;
    if (kind == KindAnd || kind == KindNand) {
        q = L::And(pin_at(1), pin_at(2));
        for (int j = 3; j <= read; ++j) q = L::And(pin_at(j), q);
    } else {
        q = L::Or(pin_at(1), pin_at(2));
        for (int j = 3; j <= read; ++j) q = L::Or(pin_at(j), q);
    }
    return (kind == KindNand || kind == KindNor) ? L::Not(q) : q;
}

// A gate's Q: the fold, XOR of pins 1 and 2, or the INVERTER's complement
// of pin 1; pin j is pin_at(j), so that a path reads its pins where they lie.
template <class L, class PinAt>
constexpr typename L::Value GateQAt(uint8_t kind, PinAt pin_at, int read) {
    if (kind == KindXor) return L::Differ(pin_at(1), pin_at(2));
    if (kind == KindInverter) return L::Not(pin_at(1));
    return FoldGateAt<L>(kind, pin_at, read);
}

// The same with pin j at pin[j].
template <class L>
constexpr typename L::Value GateQ(uint8_t kind, const typename L::Value* pin, int read) {
    return GateQAt<L>(kind, [pin](int j) { return pin[j]; }, read);
}

// The flip-flops are level triggered: they act only while their clock pin
// reads exactly 1, and compare their inputs with exactly 0 and 1.

// D (pin 1 D, pin 2 clock): Q follows D while clocked.
constexpr uint8_t NextD(uint8_t d, uint8_t clock, uint8_t q) { return clock == 1 ? d : q; }

// T (pin 1 T, pin 2 clock): Q toggles while clocked with T 1.
constexpr uint8_t NextT(uint8_t t, uint8_t clock, uint8_t q) { return (clock == 1 && t == 1) ? ByteLogic::Not(q) : q; }

// Whether an SR flip-flop meets the forbidden state: clocked with S = R = 1.
constexpr bool SRForbidden(uint8_t s, uint8_t r, uint8_t clock) { return clock == 1 && s == 1 && r == 1; }

// SR (pin 1 S, pin 2 R, pin 3 clock), while clocked: S 0 R 1 resets, S 1
// R 0 sets, anything else keeps Q (S = R = 1 also sounds the signal, which
// SRForbidden tells; sounding it is the pass's business).
constexpr uint8_t NextSR(uint8_t s, uint8_t r, uint8_t clock, uint8_t q) {
    if (clock != 1) return q;
    if (s == 0 && r == 1) return 0;
    if (s == 1 && r == 0) return 1;
    return q;
}

// JK (pin 1 J, pin 2 K, pin 3 clock), while clocked: J 0 K 1 resets, J 1
// K 0 sets, J = K = 1 toggles, J = K = 0 keeps Q.
constexpr uint8_t NextJK(uint8_t j, uint8_t k, uint8_t clock, uint8_t q) {
    if (clock != 1) return q;
    if (j == 0 && k == 1) return 0;
    if (j == 1 && k == 0) return 1;
    if (j == 1 && k == 1) return ByteLogic::Not(q);
    return q;
}

// A flip-flop's next Q from its pins and present Q.
constexpr uint8_t FlipFlopQ(uint8_t kind, const uint8_t* in, uint8_t q) {
    switch (kind) {
    case KindDFlipFlop: return NextD(in[1], in[2], q);
    case KindTFlipFlop: return NextT(in[1], in[2], q);
    case KindSRFlipFlop: return NextSR(in[1], in[2], in[3], q);
    case KindJKFlipFlop: return NextJK(in[1], in[2], in[3], q);
    default: return q;
    }
}

// Any device's next Q from its pins (pin count `pins`, 0..8) and present
// Q: a gate's rule, a flip-flop's, and for a code that is no kind the Q it
// has. Q-bar is always ByteLogic::Not of it.
constexpr uint8_t DeviceQ(uint8_t kind, const uint8_t* in, int pins, uint8_t q) {
    if (IsGate(kind)) return GateQ<ByteLogic>(kind, in, PinsReadByGate(kind, pins));
    return FlipFlopQ(kind, in, q);
}

// Whether a device of `kind` meets the SR flip-flop's forbidden state.
constexpr bool SoundsForbiddenState(uint8_t kind, const uint8_t* in) { return kind == KindSRFlipFlop && SRForbidden(in[1], in[2], in[3]); }
