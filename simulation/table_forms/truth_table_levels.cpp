// SPDX-License-Identifier: MIT
#include "simulation/table_forms/truth_table_levels.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "circuit/circuit.h"
#include "simulation/table_forms/truth_table_forms.h"
#include "simulation/table_forms/truth_table_plan.h"
#include "simulation/table_forms/truth_table_rows.h"

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#include <cpuid.h>
#include <immintrin.h>
#define KORVANE_LEVELS_WIDE 1
#endif

namespace {

// The cells: 0 holds 0x00 (what a term past an op's own reads), 1 to 16
// the row's circuit inputs, then from FirstDeviceCell the Q of every device
// the lean passes write, then the copies of such a Q as the row began, for
// the pass in device order to read.
constexpr int StateCells = 128;
constexpr int Lanes = 64;   // cells of one half of the state, one lane each
constexpr int ZeroCell = 0;
constexpr int FirstDeviceCell = 17;
constexpr int LevelTerms = 4;
constexpr int MaxLevels = 40;

// One half of a level: for each lane (the cell its device writes) the
// cells of its terms, its table of Q (bit n of low | high << 8: Q for index
// n, term t being bit t) and of the SR signal; the lanes it writes and
// those that may sound.
struct alignas(64) LevelHalf {
    uint8_t term[LevelTerms][Lanes];
    uint8_t low[Lanes], high[Lanes];
    uint8_t signal_low[Lanes], signal_high[Lanes];
    uint64_t writes, sounds;
};
struct Level {
    LevelHalf half[2];
};
alignas(64) Level Levels[MaxLevels];
int LevelCount;
// The same lanes as records, level by level, for the form that runs them
// one by one, in runs of one count of terms (those past the count read
// the zero cell) and with or without the SR signal: level 0's sorted into
// such runs, level 1's (the pass in device order) in the plan's order.
struct LaneRecord {
    uint8_t term[LevelTerms];
    uint8_t cell;
    uint8_t terms;
    uint16_t signal;   // bit n: index n sounds the SR signal
    uint8_t q[16];     // Q for each index
};
LaneRecord LaneRecords[MaxLevels][StateCells];
int LaneRecordCount[MaxLevels];
using LaneRun = int (*)(const LaneRecord* first, const LaneRecord* past, const uint8_t* from);
struct LaneGroup {
    LaneRun run;
    const LaneRecord* first;
    const LaneRecord* past;
};
LaneGroup LaneGroups[MaxLevels][StateCells];
int LaneGroupCount[MaxLevels];
// Whether the levels run as vectors; if not, a cell holds 1 for 1 (not
// 0xFF), and the pass in device order is one level.
bool Wide;
alignas(64) uint8_t State[StateCells];
uint8_t CellOf[MaxDevices + 1];   // a device's Q cell, 0 when the lean passes write it not
uint8_t CopyOf[MaxDevices + 1];   // the cell of its Q as the row began, 0 when none
int Cells;                        // cells given so far
alignas(64) uint8_t TapCell[Lanes];   // lane 7 - n: the cell of the n-th digit shown (lanes past them the zero cell)
uint8_t TapFlip;                      // bit 7 - n: that digit is the complement of its cell
bool LaneByLane;

// Where a term or a tap reads: a cell, taken as its complement or not; or,
// where no row writes what it reads, a constant.
struct Read {
    bool constant;
    uint8_t value;   // the constant, 0 or 1
    uint8_t cell;
    bool flip;
};

// Where plan cell `at` is read from, in the evaluate pass or not. False
// when the cells run out.
bool ReadOf(uint16_t at, bool evaluate_pass, Read* read) {
    const uint8_t* cell = CellBase + at;
    *read = {true, static_cast<uint8_t>(*cell != 0), ZeroCell, false};
    const int per_pin = MaxDevices + 1;
    if (cell >= &PlanCells.inputs[1] && cell <= &PlanCells.inputs[16]) {
        const int k = static_cast<int>(cell - PlanCells.inputs);
        if (k <= Planned.inputs) *read = {false, 0, static_cast<uint8_t>(k), false};
        return true;
    }
    const bool now = cell >= &PlanCells.now[1][0] && cell < &PlanCells.now[3][0];
    const bool before = cell >= &PlanCells.before[1][0] && cell < &PlanCells.before[1][0] + 2 * per_pin;
    if (!now && !before) return true;
    const int n = static_cast<int>(cell - (now ? &PlanCells.now[1][0] : &PlanCells.before[1][0]));
    const int d = n % per_pin;
    const bool q_bar = n / per_pin == 1;
    if (d < 1 || d > Planned.devices || CellOf[d] == 0) {
        read->value = static_cast<uint8_t>(PlanCells.now[q_bar ? 2 : 1][d] != 0);   // what every row finds there
        return true;
    }
    uint8_t from = CellOf[d];
    if (before && !evaluate_pass) {
        if (CopyOf[d] == 0) {
            if (Cells == StateCells) return false;
            CopyOf[d] = static_cast<uint8_t>(Cells++);
        }
        from = CopyOf[d];
    }
    *read = {false, 0, from, q_bar};
    return true;
}

// An op's tables for the state's cells: a term read as a complement turns
// its bit, a constant term's bit is put in (its cell, the zero one, leaves
// the bit 0).
struct LaneOp {
    uint8_t term[LevelTerms];
    uint16_t q, signal;
};

// Table `table` (16 entries) with bit t of every index set to `value`.
uint16_t WithBit(uint16_t table, int t, unsigned value) {
    uint16_t made = 0;
    for (unsigned n = 0; n < 16; ++n) {
        const unsigned from = value != 0 ? (n | (1u << t)) : (n & ~(1u << t));
        made = static_cast<uint16_t>(made | (((table >> from) & 1u) << n));
    }
    return made;
}

// Table `table` with bit t of every index turned.
uint16_t Flipped(uint16_t table, int t) {
    uint16_t made = 0;
    for (unsigned n = 0; n < 16; ++n) made = static_cast<uint16_t>(made | (((table >> (n ^ (1u << t))) & 1u) << n));
    return made;
}

// Plan op `op` of the evaluate pass or not as a lane's op; false when the
// cells run out.
bool LaneOpOf(const TableOp& op, bool evaluate_pass, LaneOp* lane) {
    lane->q = static_cast<uint16_t>(op.q_table);
    lane->signal = static_cast<uint16_t>(op.signal_table);
    for (int t = 0; t < LevelTerms; ++t) {
        lane->term[t] = ZeroCell;
        if (t >= op.terms) continue;
        Read read;
        if (!ReadOf(op.term[t], evaluate_pass, &read)) return false;
        if (read.constant) {
            lane->q = WithBit(lane->q, t, read.value);
            lane->signal = WithBit(lane->signal, t, read.value);
            continue;
        }
        if (read.flip) {
            lane->q = Flipped(lane->q, t);
            lane->signal = Flipped(lane->signal, t);
        }
        lane->term[t] = read.cell;
    }
    return true;
}

// Puts a device's op into its lane of level `level`, writing cell `cell`,
// and where the levels run lane by lane, into the level's records.
void PutLane(int level, int cell, const LaneOp& op) {
    LevelHalf& half = Levels[level].half[cell / Lanes];
    const int lane = cell % Lanes;
    for (int t = 0; t < LevelTerms; ++t) half.term[t][lane] = op.term[t];
    half.low[lane] = static_cast<uint8_t>(op.q);
    half.high[lane] = static_cast<uint8_t>(op.q >> 8);
    half.signal_low[lane] = static_cast<uint8_t>(op.signal);
    half.signal_high[lane] = static_cast<uint8_t>(op.signal >> 8);
    half.writes |= uint64_t{1} << lane;
    if (op.signal != 0) half.sounds |= uint64_t{1} << lane;
    if (Wide) return;
    uint8_t terms = LevelTerms;
    while (terms > 0 && op.term[terms - 1] == ZeroCell) --terms;
    LaneRecord& record = LaneRecords[level][LaneRecordCount[level]++];
    record = {{op.term[0], op.term[1], op.term[2], op.term[3]}, static_cast<uint8_t>(cell), terms, op.signal, {}};
    for (int n = 0; n < 16; ++n) record.q[n] = static_cast<uint8_t>((op.q >> n) & 1);
}

// Whether every op of a pass has up to four terms as the bits of its index.
bool FitsLanes(const TablePass& pass) {
    for (int n = 0; n < pass.ops; ++n)
        if (!pass.op[n].as_bits || pass.op[n].terms > LevelTerms) return false;
    return true;
}

// The evaluate pass as level 0, with the copies of the Q its devices had
// as the row began (made in the same level, from the same cells).
bool LayOutEvaluate() {
    const TablePass& pass = Planned.lean_evaluate;
    for (int n = 0; n < pass.ops; ++n) {
        LaneOp lane;
        if (!LaneOpOf(pass.op[n], true, &lane)) return false;
        PutLane(0, CellOf[DeviceOfQCell(pass.op[n].q)], lane);
    }
    return true;
}

// The bit of `table` for the index whose bit t is bit t of `values`.
unsigned Entry(uint16_t table, unsigned values) { return (table >> (values & 15u)) & 1u; }

// C with the op P that writes cell `cell` computed inside it: P's terms
// join C's (the zero cell's, always 0, left out) and P's table goes into
// C's. False, changing nothing, when they would be more than four.
bool Inline(const LaneOp& p, uint8_t cell, LaneOp* c) {
    uint8_t term[LevelTerms] = {ZeroCell, ZeroCell, ZeroCell, ZeroCell};
    int terms = 0;
    const auto add = [&](uint8_t at) {
        if (at == ZeroCell || at == cell) return true;
        for (int k = 0; k < terms; ++k)
            if (term[k] == at) return true;
        if (terms == LevelTerms) return false;
        term[terms++] = at;
        return true;
    };
    for (const uint8_t at : c->term)
        if (!add(at)) return false;
    for (const uint8_t at : p.term)
        if (!add(at)) return false;
    const auto index_of = [&](const uint8_t* of, unsigned n, unsigned p_value) {
        unsigned index = 0;
        for (int t = 0; t < LevelTerms; ++t) {
            unsigned bit = 0;
            if (of[t] == cell) bit = p_value;
            for (int k = 0; k < terms; ++k)
                if (of[t] != ZeroCell && of[t] != cell && term[k] == of[t]) bit = (n >> k) & 1u;
            index |= bit << t;
        }
        return index;
    };
    uint16_t q = 0, signal = 0;
    for (unsigned n = 0; n < 16; ++n) {
        const unsigned p_value = Entry(p.q, index_of(p.term, n, 0));
        const unsigned c_index = index_of(c->term, n, p_value);
        q = static_cast<uint16_t>(q | (Entry(c->q, c_index) << n));
        signal = static_cast<uint16_t>(signal | (Entry(c->signal, c_index) << n));
    }
    for (int t = 0; t < LevelTerms; ++t) c->term[t] = term[t];
    c->q = q;
    c->signal = signal;
    return true;
}

// The pass in device order as levels 1 on, in the order the plan runs its
// ops: each op a level past those of the ops before it that write a cell
// it reads, and no lower than those of the ops before it that read the
// cell it writes (they read it as it was before). For the records, the
// whole pass is level 1, in the plan's order. An op that reads the
// cell of the highest such op P computes P inside it instead, while their
// terms are four at most and no op between them in the plan's order
// writes a cell P reads (P still runs, for its other readers).
bool LayOutInOrder() {
    const TablePass& pass = Planned.lean_in_order;
    int written_at[StateCells] = {};   // the level that wrote a cell last, 0: none in this pass
    int written_by[StateCells];        // the place in the pass of the op that wrote it
    int read_at[StateCells] = {};      // the highest level that read it
    static LaneOp placed[MaxDevices];
    for (int& n : written_by) n = -1;
    for (int n = 0; n < pass.ops; ++n) {
        LaneOp& lane = placed[n];
        if (!LaneOpOf(pass.op[n], false, &lane)) return false;
        const int cell = CellOf[DeviceOfQCell(pass.op[n].q)];
        for (;;) {
            int highest = -1;
            for (const uint8_t term : lane.term)
                if (written_at[term] > 0 && (highest < 0 || written_at[term] > written_at[highest])) highest = term;
            if (highest < 0 || !Wide) break;   // one by one, an op costs by its terms, not its level
            const int p = written_by[highest];
            bool unchanged = true;   // P's terms hold for this op what they held for P
            for (const uint8_t term : placed[p].term) unchanged = unchanged && !(written_by[term] >= p && written_at[term] > 0);
            if (!unchanged || !Inline(placed[p], static_cast<uint8_t>(highest), &lane)) break;
        }
        int level = read_at[cell] > 1 ? read_at[cell] : 1;
        for (const uint8_t term : lane.term)
            if (written_at[term] + 1 > level) level = written_at[term] + 1;
        if (!Wide) level = 1;   // one by one, the plan's order keeps every cell read as it should be
        if (level >= MaxLevels) return false;
        for (const uint8_t term : lane.term)
            if (read_at[term] < level) read_at[term] = level;
        written_at[cell] = level;
        written_by[cell] = n;
        PutLane(level, cell, lane);
        if (level + 1 > LevelCount) LevelCount = level + 1;
    }
    return true;
}

// The copies of the Q of devices as the row began, in level 0: each reads
// the device's cell.
void LayOutCopies() {
    for (int d = 1; d <= Planned.devices; ++d)
        if (CopyOf[d] != 0) PutLane(0, CopyOf[d], {{CellOf[d], ZeroCell, ZeroCell, ZeroCell}, 0b10, 0});
}

// The cells of the digits a row shows; false when the cells run out.
bool LayOutTaps() {
    TapFlip = 0;
    std::memset(TapCell, ZeroCell, sizeof TapCell);
    for (int n = 0; n < Planned.outputs; ++n) {
        Read read;
        if (!ReadOf(Planned.tap[Planned.outputs - n], false, &read)) return false;
        TapCell[7 - n] = read.cell;
        TapFlip = static_cast<uint8_t>(TapFlip | ((read.constant ? read.value : read.flip ? 1u : 0u) << (7 - n)));
    }
    return true;
}

// Whether the levels cost the rows less than the laid-out passes: a half
// level costs about as much as two ops of those. (Lane by lane, in two
// levels, they cost about what those passes cost, and are taken.)
bool WorthIt() {
    int halves = 0;
    for (int l = 0; l < LevelCount; ++l)
        for (const LevelHalf& half : Levels[l].half) halves += half.writes != 0;
    return 2 * halves < Planned.lean_evaluate.ops + Planned.lean_in_order.ops;
}

// Runs records of Terms terms, each from the cells in `from` (the state,
// or for level 0 the state as the row began), into the state; returns the
// signals they sound.
template <int Terms, bool Signals>
int RunLanesOf(const LaneRecord* lane, const LaneRecord* past, const uint8_t* from) {
    int signals = 0;
    for (; lane != past; ++lane) {
        const unsigned index = [&]<int... T>(std::integer_sequence<int, T...>) {
            return (0u + ... + (unsigned{from[lane->term[T]]} << T));
        }(std::make_integer_sequence<int, Terms>());
        State[lane->cell] = lane->q[index];
        if constexpr (Signals) signals += static_cast<int>((lane->signal >> index) & 1u);
    }
    return signals;
}

template <bool Signals, int... T>
constexpr LaneRun RunOfTerms(int terms, std::integer_sequence<int, T...>) {
    LaneRun run = nullptr;
    ((run = terms == T ? RunLanesOf<T, Signals> : run), ...);
    return run;
}

// Cuts each level's records into runs of one form, level 0's sorted
// first, and gives each its run.
void GroupLanes() {
    const auto form = [](const LaneRecord& r) { return 2 * r.terms + (r.signal != 0); };
    for (int l = 0; l < LevelCount; ++l) {
        LaneRecord* const first = LaneRecords[l];
        LaneRecord* const past = first + LaneRecordCount[l];
        if (l == 0) std::stable_sort(first, past, [&](const LaneRecord& a, const LaneRecord& b) { return form(a) < form(b); });
        LaneGroupCount[l] = 0;
        for (LaneRecord* begin = first; begin != past;) {
            LaneRecord* end = begin + 1;
            while (end != past && form(*end) == form(*begin)) ++end;
            const auto terms = std::make_integer_sequence<int, LevelTerms + 1>();
            const LaneRun run = begin->signal != 0 ? RunOfTerms<true>(begin->terms, terms) : RunOfTerms<false>(begin->terms, terms);
            LaneGroups[l][LaneGroupCount[l]++] = {run, begin, end};
            begin = end;
        }
    }
}

// Runs a level's runs of records.
int RunLevelLanes(int level, const uint8_t* from) {
    int signals = 0;
    for (const LaneGroup* group = LaneGroups[level]; group != LaneGroups[level] + LaneGroupCount[level]; ++group)
        signals += group->run(group->first, group->past, from);
    return signals;
}

// RunLevelRows lane by lane: a row's inputs, level 0 from a copy of the
// state as the row began, the pass in device order on the state itself.
void RunRowsLaneByLane(int first, int count, uint8_t* shown) {
    for (int r = 0; r < count; ++r) {
        PutRowBits(first + r, State + 1);
        alignas(64) uint8_t began[StateCells];
        std::memcpy(began, State, sizeof began);
        int signals = RunLevelLanes(0, began);
        for (int l = 1; l < LevelCount; ++l) signals += RunLevelLanes(l, State);
        for (; signals > 0; --signals) SoundTableSignal();
        const unsigned digits = [&]<int... N>(std::integer_sequence<int, N...>) {
            return (0u + ... + (unsigned{State[TapCell[N]]} << N));
        }(std::make_integer_sequence<int, 8>());
        shown[r] = static_cast<uint8_t>(digits ^ TapFlip);
    }
}

#ifdef KORVANE_LEVELS_WIDE

#define KORVANE_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512bitalg")))

// One half of a level on the state (lo, hi): its lanes' new cells, and in
// *sounding the lanes that sound.
KORVANE_WIDE __attribute__((always_inline)) inline __m512i RunHalf(const LevelHalf& half, __m512i lo, __m512i hi, uint64_t* sounding) {
    const __m512i t0 = _mm512_permutex2var_epi8(lo, _mm512_load_si512(half.term[0]), hi);
    const __m512i t1 = _mm512_permutex2var_epi8(lo, _mm512_load_si512(half.term[1]), hi);
    const __m512i t2 = _mm512_permutex2var_epi8(lo, _mm512_load_si512(half.term[2]), hi);
    const __m512i t3 = _mm512_permutex2var_epi8(lo, _mm512_load_si512(half.term[3]), hi);
    // Lane j's bit n of its table of 8 lies at bit 8 (j % 8) + n of its
    // 64-bit word: the index's bits 0 to 2 from terms 0 to 2 (bitwise
    // selects, 0xCA: the second operand where the first has 1s, else the
    // third) above the lane's 8 (j % 8); term 3 picks the table of 8.
    const __m512i t01 = _mm512_ternarylogic_epi32(_mm512_set1_epi8(1), t0, t1, 0xCA);
    const __m512i t2o = _mm512_ternarylogic_epi32(_mm512_set1_epi8(4), t2, _mm512_set1_epi64(0x3830282018100800), 0xCA);
    const __m512i index = _mm512_ternarylogic_epi32(_mm512_set1_epi8(3), t01, t2o, 0xCA);
    const __mmask64 upper = _mm512_movepi8_mask(t3);
    const __m512i table = _mm512_mask_blend_epi8(upper, _mm512_load_si512(half.low), _mm512_load_si512(half.high));
    const __mmask64 q = _mm512_bitshuffle_epi64_mask(table, index);
    if (half.sounds != 0) [[unlikely]] {
        const __m512i signal = _mm512_mask_blend_epi8(upper, _mm512_load_si512(half.signal_low), _mm512_load_si512(half.signal_high));
        *sounding |= _mm512_bitshuffle_epi64_mask(signal, index) & half.sounds;
    }
    return _mm512_movm_epi8(q);
}

// RunLevelRows as vectors: the state in two registers through the rows,
// every level's halves from the state as the level found it.
KORVANE_WIDE void RunRowsWide(int first, int count, uint8_t* shown) {
    __m512i lo = _mm512_load_si512(State), hi = _mm512_load_si512(State + Lanes);
    const __m512i taps = _mm512_load_si512(TapCell);
    const __m512i flip = _mm512_movm_epi8(TapFlip);
    const __mmask64 input_lanes = uint64_t{0xFFFF} << 1;
    for (int r = 0; r < count; ++r) {
        const uint64_t row = static_cast<uint64_t>(first + r) & 0xFFFF;
        lo = _mm512_mask_blend_epi8(input_lanes, lo, _mm512_movm_epi8(row << 1));
        int signals = 0;
        for (const Level* level = Levels; level != Levels + LevelCount; ++level) {
            uint64_t sounding_lo = 0, sounding_hi = 0;
            const uint64_t writes_lo = level->half[0].writes, writes_hi = level->half[1].writes;
            const __m512i new_lo = writes_lo != 0 ? RunHalf(level->half[0], lo, hi, &sounding_lo) : lo;
            hi = writes_hi != 0 ? RunHalf(level->half[1], lo, hi, &sounding_hi) : hi;
            lo = new_lo;
            signals += __builtin_popcountll(sounding_lo) + __builtin_popcountll(sounding_hi);
        }
        if (signals > 0) [[unlikely]] {
            _mm512_store_si512(State, lo);
            _mm512_store_si512(State + Lanes, hi);
            for (; signals > 0; --signals) SoundTableSignal();
        }
        const __m512i digits = _mm512_xor_si512(_mm512_permutex2var_epi8(lo, taps, hi), flip);
        shown[r] = static_cast<uint8_t>(_mm512_movepi8_mask(digits));
    }
    _mm512_store_si512(State, lo);
    _mm512_store_si512(State + Lanes, hi);
}

// Whether the processor has AVX-512 F, BW, VBMI and BITALG and the system
// keeps its registers: three questions to the processor (what the
// compiler's own feature check asks, a dozen, costs a start-up in a
// virtual machine tens of microseconds).
bool HasWide() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !((c >> 27) & 1)) return false;   // OSXSAVE
    unsigned low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 0xE6) != 0xE6) return false;   // SSE, AVX, mask, upper ZMM and ZMM16-31 states
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ((b >> 16) & 1) && ((b >> 30) & 1) && ((c >> 1) & 1) && ((c >> 12) & 1);   // F, BW; VBMI, BITALG
}

#endif

}  // namespace

// Gives every lane a level leaves alone, in a half the level computes,
// the op that keeps its cell: Q is term 0, the cell itself.
void KeepUnwrittenLanes() {
    for (int l = 0; l < LevelCount; ++l)
        for (int h = 0; h < 2; ++h) {
            LevelHalf& half = Levels[l].half[h];
            if (half.writes == 0) continue;
            for (int lane = 0; lane < Lanes; ++lane) {
                if ((half.writes >> lane) & 1) continue;
                half.term[0][lane] = static_cast<uint8_t>(h * Lanes + lane);
                half.low[lane] = half.high[lane] = 0b10;
            }
        }
}

bool BuildLevelRows() {
#ifdef KORVANE_LEVELS_WIDE
    static const bool has_wide = HasWide();
    Wide = has_wide && !LaneByLane;
#else
    Wide = false;
#endif
    if (Planned.outputs > 8 || Planned.inputs > 16 || !FitsLanes(Planned.lean_evaluate) || !FitsLanes(Planned.lean_in_order)) return false;
    std::memset(Levels, 0, sizeof Levels);
    std::memset(LaneRecordCount, 0, sizeof LaneRecordCount);
    std::memset(CellOf, 0, sizeof CellOf);
    std::memset(CopyOf, 0, sizeof CopyOf);
    std::memset(State, 0, sizeof State);
    Cells = FirstDeviceCell;
    const TablePass* const passes[2] = {&Planned.lean_evaluate, &Planned.lean_in_order};
    for (const TablePass* pass : passes)
        for (int n = 0; n < pass->ops; ++n) {
            const int d = DeviceOfQCell(pass->op[n].q);
            if (CellOf[d] != 0) continue;
            if (Cells == StateCells) return false;
            CellOf[d] = static_cast<uint8_t>(Cells++);
            State[CellOf[d]] = static_cast<uint8_t>(PlanCells.now[1][d] != 0 ? (Wide ? 0xFF : 1) : 0);
        }
    LevelCount = 1;
    if (!LayOutEvaluate() || !LayOutInOrder() || !LayOutTaps()) return false;
    LayOutCopies();
    KeepUnwrittenLanes();
    if (!Wide) GroupLanes();
    return WorthIt();
}

void RunLevelRows(int first, int count, uint8_t* shown) {
#ifdef KORVANE_LEVELS_WIDE
    if (Wide) {
        RunRowsWide(first, count, shown);
        return;
    }
#endif
    RunRowsLaneByLane(first, count, shown);
}

void LeaveLevelRows() {
    for (int d = 1; d <= Planned.devices; ++d) {
        if (CellOf[d] == 0) continue;
        PlanCells.now[1][d] = State[CellOf[d]] & 1;
        PlanCells.now[2][d] = PlanCells.now[1][d] ^ 1;
    }
}

void RunLevelsLaneByLane(bool lane_by_lane) { LaneByLane = lane_by_lane; }
