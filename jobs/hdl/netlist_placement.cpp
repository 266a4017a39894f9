// SPDX-License-Identifier: MIT
// Column placement: levels left to right, spread over the width, each
// column's devices ordered by the mean row of their sources and spread
// over the height, kept off the runs of the feedback wires; then moved
// off the runs of the wires that still go through them.
#include "hdl/netlist_placement.h"

#include <algorithm>
#include <map>

#include "circuit/circuit.h"

namespace {

constexpr int ColumnGap_px = 14;   // the least room between columns, for the wires' turns
constexpr int RowGap_px = 10;      // the least room between devices in a column
constexpr int RunClearance_px = 3; // a box keeps this far from a feedback wire's run
constexpr int MaxBands = 5;

bool IsFlipFlop(const ImportedDevice& d) { return d.kind >= KindDFlipFlop && d.kind <= KindJKFlipFlop; }

// The half height the view gives a symbol's pins and leads: 5n + 5.
int LeadHalfHeight(const ImportedDevice& d) { return 5 * static_cast<int>(d.inputs.size()) + 5; }

// Where the view ends a wire at the output pin p of device s (x only).
int SourceEndX(const ImportedDevice& s, int p) { return s.x + 15 + LeadHalfHeight(s) + 10 + 4 * p; }

// True when input pin j (from 1) of d is drawn by the back route: its
// source device is not left of it.
bool IsFeedbackPin(const std::vector<ImportedDevice>& devices, const ImportedDevice& d, size_t j) {
    const ImportedPin& pin = d.inputs[j - 1];
    if (pin.device < 1) return false;
    return d.x - 8 < SourceEndX(devices[static_cast<size_t>(pin.device - 1)], 0);
}

// How far above d's position its highest feedback run lies (0: none).
int FeedbackRise(const std::vector<ImportedDevice>& devices, const ImportedDevice& d) {
    int rise = 0;
    for (size_t j = 1; j <= d.inputs.size(); ++j)
        if (IsFeedbackPin(devices, d, j)) rise = std::max(rise, d.y - FeedbackRow(d, static_cast<int>(j)));
    return rise;
}

// One straight run of a wire that devices keep off: a row (y_from equal
// to y_to) or a column (x_from equal to x_to) and the span it covers.
struct Run {
    int y_from, y_to, x_from, x_to;
};

// One column: its devices in order from the top, its box's left edge and
// width, and the band it stands in.
struct Column {
    std::vector<size_t> members;
    int left = 0, width = 0, band = 0;
};

// The width of the widest box of the members.
int WidthOf(const std::vector<ImportedDevice>& devices, const std::vector<size_t>& members) {
    int width = 0;
    for (size_t i : members) width = std::max(width, SymbolBoxOf(devices[i]).left_px + SymbolBoxOf(devices[i]).right_px);
    return width;
}

// The height the members take stacked with the least gaps.
int StackHeight(const std::vector<ImportedDevice>& devices, const std::vector<size_t>& members) {
    int height = 0;
    for (size_t i : members) height += SymbolBoxOf(devices[i]).height_px + RowGap_px + (IsFlipFlop(devices[i]) ? 16 : 0);
    return height;
}

// The columns of the levels for bands of `band_height`: one per level,
// or as many as a level too tall for the band needs, its devices shared
// out in their netlist order.
std::vector<Column> LevelColumns(const std::vector<ImportedDevice>& devices, int band_height) {
    std::map<int, std::vector<size_t>> levels;
    for (size_t i = 0; i < devices.size(); ++i) levels[devices[i].level].push_back(i);
    std::vector<Column> columns;
    for (const auto& [level, members] : levels) {
        const size_t parts = static_cast<size_t>(StackHeight(devices, members) / std::max(band_height, 1) + 1);
        const size_t per_part = (members.size() + parts - 1) / parts;
        for (size_t from = 0; from < members.size(); from += per_part) {
            Column column;
            column.members.assign(members.begin() + static_cast<long>(from),
                                  members.begin() + static_cast<long>(std::min(members.size(), from + per_part)));
            column.width = WidthOf(devices, column.members);
            columns.push_back(column);
        }
    }
    return columns;
}

// Shares the columns out to `bands` bands in order, each filled to about
// an equal part of the whole width, and spreads each band's columns over
// the width. False when a band's columns do not fit it.
bool SpreadColumns(std::vector<Column>* columns, int bands) {
    int total = 0;
    for (const Column& c : *columns) total += c.width + ColumnGap_px;
    const int usable = PlacementRight_px - PlacementLeft_px;
    std::vector<std::vector<Column*>> rows(static_cast<size_t>(bands));
    int filled = 0;
    for (Column& c : *columns) {
        c.band = std::min(bands - 1, filled * bands / std::max(total, 1));
        filled += c.width + ColumnGap_px;
        rows[static_cast<size_t>(c.band)].push_back(&c);
    }
    for (const auto& row : rows) {
        int widths = 0;
        for (const Column* c : row) widths += c->width;
        const int gaps = static_cast<int>(row.size()) - 1;
        if (widths + gaps * ColumnGap_px > usable) return false;
        int left = PlacementLeft_px;
        for (size_t n = 0; n < row.size(); ++n) {
            row[n]->left = gaps ? PlacementLeft_px + static_cast<int>(n) * (usable - widths) / gaps : left;
            for (size_t m = 0; m < n; ++m) row[n]->left += row[m]->width;
        }
    }
    return true;
}

// The vertical room of one band.
struct Band {
    int top, bottom;
};

// The mean row of the input pins' sources of device d that are placed
// already in the same band; `fallback` when none is.
double SourceRow(const std::vector<ImportedDevice>& devices, const std::vector<bool>& placed, const ImportedDevice& d, Band band,
                 double fallback) {
    double sum = 0;
    int count = 0;
    for (const ImportedPin& pin : d.inputs)
        if (pin.device >= 1 && placed[static_cast<size_t>(pin.device - 1)]) {
            const ImportedDevice& s = devices[static_cast<size_t>(pin.device - 1)];
            if (s.y < band.top || s.y > band.bottom) continue;
            sum += s.y + (IsFlipFlop(s) ? 10 + 20 * (pin.pin - 1) : LeadHalfHeight(s));
            ++count;
        }
    return count ? sum / count : fallback;
}

// The placement under way: the devices, which of them are placed, and the
// runs of the wires drawn so far that a device should keep off: those of
// feedback wires (hard) and the rows forward wires run along from their
// sources past the next column (soft).
struct Layout {
    std::vector<ImportedDevice>* devices;
    std::vector<bool> placed;
    std::vector<Run> hard, soft;
};

// The first run that a box from y to y + height in the x range from left
// to right would touch; nullptr when none.
const Run* RunTouched(const std::vector<Run>& runs, int left, int right, int y, int height) {
    for (const Run& run : runs)
        if (run.x_to >= left && run.x_from <= right && run.y_to >= y - RunClearance_px && run.y_from <= y + height + RunClearance_px)
            return &run;
    return nullptr;
}

// Where the view turns the forward wire into pin j of d from its source:
// halfway between the source's lead and the pin's stub.
int ForwardTurnX(const ImportedDevice& d, int j, const ImportedDevice& source) {
    const int stub_x = d.x - 8 - 4 * j, src_x = SourceEndX(source, 0);
    return src_x + (stub_x - src_x) / 2;
}

// The row of output pin p of device s.
int OutputRow(const ImportedDevice& s, int p) { return s.y + (IsFlipFlop(s) ? 10 + 20 * (p - 1) : LeadHalfHeight(s)); }

// The row at which d's box, at row y, leaves the forward wires into its
// pins clear of every placed box between their turn and the pin: y when
// they are clear, else a row below the box one of them would cross.
int ClearOfBoxes(const Layout& layout, const ImportedDevice& d, int y) {
    const std::vector<ImportedDevice>& devices = *layout.devices;
    for (size_t j = 1; j <= d.inputs.size(); ++j) {
        const ImportedPin& pin = d.inputs[j - 1];
        if (pin.device < 1 || IsFeedbackPin(devices, d, j) || !layout.placed[static_cast<size_t>(pin.device - 1)]) continue;
        const int row = y + 10 * static_cast<int>(j);
        const int from = ForwardTurnX(d, static_cast<int>(j), devices[static_cast<size_t>(pin.device - 1)]);
        const int to = d.x - 8 - 4 * static_cast<int>(j);
        for (size_t k = 0; k < devices.size(); ++k) {
            const ImportedDevice& other = devices[k];
            const SymbolBox box = SymbolBoxOf(other);
            if (!layout.placed[k] || other.x + box.right_px < from || other.x - box.left_px > to) continue;
            if (row >= other.y - 1 && row <= other.y + box.height_px + 1) return other.y + box.height_px + 2 - 10 * static_cast<int>(j);
        }
    }
    return y;
}

// The first row from y down where device d's box touches no hard run (nor,
// when `strict`, a soft one) and its forward wires cross no box.
int FreeRow(const Layout& layout, const Column& column, const ImportedDevice& d, int y, bool strict) {
    const int height = SymbolBoxOf(d).height_px, right = column.left + column.width;
    for (int guard = 0; guard < PlacementHeight_px; ++guard) {
        const Run* run = RunTouched(layout.hard, column.left, right, y, height);
        if (!run && strict) run = RunTouched(layout.soft, column.left, right, y, height);
        const int next = run ? run->y_to + RunClearance_px + 1 : strict ? ClearOfBoxes(layout, d, y) : y;
        if (next == y) break;
        y = std::max(next, y + 1);
    }
    return y;
}

// Puts the column's members (in order) at rows from their targets down,
// each below the last by the gap it needs and at a free row; false when
// the last runs past the band's bottom.
bool StackColumn(Layout* layout, const Column& column, const std::vector<int>& targets, Band band, bool strict) {
    int next = band.top;
    for (size_t n = 0; n < column.members.size(); ++n) {
        ImportedDevice& d = (*layout->devices)[column.members[n]];
        d.y = 0;
        const int rise = FeedbackRise(*layout->devices, d);
        const int y = FreeRow(*layout, column, d, std::max({targets[n], next + rise, WireTop_px + rise, band.top}), strict);
        d.y = static_cast<int16_t>(y);
        next = y + SymbolBoxOf(d).height_px + RowGap_px;
    }
    return next - RowGap_px <= band.bottom;
}

// Targets that spread the members evenly down the band.
std::vector<int> EvenTargets(const std::vector<ImportedDevice>& devices, const Column& column, Band band) {
    std::vector<int> targets;
    const int slack = band.bottom - band.top - StackHeight(devices, column.members);
    const int share = std::max(0, slack) / static_cast<int>(column.members.size() + 1);
    int y = band.top + share;
    for (size_t i : column.members) {
        targets.push_back(y + (IsFlipFlop(devices[i]) ? 16 : 0));
        y += SymbolBoxOf(devices[i]).height_px + RowGap_px + (IsFlipFlop(devices[i]) ? 16 : 0) + share;
    }
    return targets;
}

// Orders the column's members by the rows of their placed sources (those
// with none last, in their order); each one's row aimed at its sources',
// or -1 for none, into *aimed.
void OrderBySources(const Layout& layout, Column* column, Band band, std::vector<int>* aimed) {
    std::vector<std::pair<double, size_t>> order;
    for (size_t n = 0; n < column->members.size(); ++n) {
        const double row = SourceRow(*layout.devices, layout.placed, (*layout.devices)[column->members[n]], band, -1);
        order.push_back({row >= 0 ? row : 1e6 + static_cast<double>(n), column->members[n]});
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    aimed->clear();
    for (size_t n = 0; n < order.size(); ++n) {
        column->members[n] = order[n].second;
        aimed->push_back(order[n].first < 1e6 ? static_cast<int>(order[n].first) - LeadHalfHeight((*layout.devices)[order[n].second]) : -1);
    }
}

// Places one column: each device aimed at its sources' row, off every run
// and with its wires clear of the boxes; spread evenly instead when that
// runs past the bottom; then the same keeping off the feedback runs only;
// then packed from the top. False when even the packing does not fit.
bool PlaceColumn(Layout* layout, Column* column, Band band) {
    std::vector<int> aimed;
    OrderBySources(*layout, column, band, &aimed);
    const bool any_source = std::any_of(aimed.begin(), aimed.end(), [](int y) { return y >= 0; });
    const std::vector<int> even = EvenTargets(*layout->devices, *column, band);
    bool fits = false;
    for (bool strict : {true, false})
        fits = fits || (any_source && StackColumn(layout, *column, aimed, band, strict)) || StackColumn(layout, *column, even, band, strict);
    fits = fits || StackColumn(layout, *column, std::vector<int>(column->members.size(), band.top), band, false);
    for (size_t i : column->members) layout->placed[i] = true;
    return fits;
}

// The runs device s adds, now placed: the row and the descent of each of
// its feedback wires, and the rows its output runs along to the turns of
// the forward wires it drives.
void AddRuns(Layout* layout, size_t s) {
    const std::vector<ImportedDevice>& devices = *layout->devices;
    const ImportedDevice& d = devices[s];
    for (size_t j = 1; j <= d.inputs.size(); ++j)
        if (IsFeedbackPin(devices, d, j)) {
            const ImportedPin& pin = d.inputs[j - 1];
            const ImportedDevice& source = devices[static_cast<size_t>(pin.device - 1)];
            const int row = FeedbackRow(d, static_cast<int>(j)), descent_x = SourceEndX(source, pin.pin);
            const int source_row = OutputRow(source, pin.pin);
            layout->hard.push_back({row, row, d.x - 8 - 4 * static_cast<int>(j), descent_x});
            layout->hard.push_back({std::min(row, source_row), std::max(row, source_row), descent_x, descent_x});
        }
    for (const ImportedDevice& t : devices)
        for (size_t j = 1; j <= t.inputs.size(); ++j)
            if (t.inputs[j - 1].device == static_cast<int>(s) + 1 && !IsFeedbackPin(devices, t, j)) {
                const int row = OutputRow(d, t.inputs[j - 1].pin);
                layout->soft.push_back({row, row, SourceEndX(d, 0), ForwardTurnX(t, static_cast<int>(j), d)});
            }
}

// Places the devices in `bands` bands; false when they do not fit.
bool PlaceInBands(std::vector<ImportedDevice>* devices, int bands) {
    const int band_height = (PlacementBottom_px - PlacementTop_px - (bands - 1) * RowGap_px) / bands;
    std::vector<Column> columns = LevelColumns(*devices, band_height);
    bool fits = SpreadColumns(&columns, bands);
    for (const Column& c : columns)
        for (size_t i : c.members) {
            ImportedDevice& d = (*devices)[i];
            d.x = static_cast<int16_t>(c.left + SymbolBoxOf(d).left_px);
        }
    Layout layout{devices, std::vector<bool>(devices->size(), false), {}, {}};
    for (Column& c : columns) {
        const int top = PlacementTop_px + c.band * (band_height + RowGap_px);
        fits = PlaceColumn(&layout, &c, {top, top + band_height}) && fits;
        for (size_t i : c.members) AddRuns(&layout, i);
    }
    return fits;
}

// The placement of a circuit too large for the screen: the columns packed
// left to right with the least gaps, each band below the lowest box of the
// one before, the devices stacked from the band's top. No two boxes
// overlap, though the last may lie below the screen.
void PlaceFlowing(std::vector<ImportedDevice>* devices) {
    std::vector<Column> columns = LevelColumns(*devices, PlacementBottom_px - PlacementTop_px);
    int left = PlacementLeft_px, top = PlacementTop_px, lowest = PlacementTop_px;
    for (const Column& c : columns) {
        if (left + c.width > PlacementRight_px && left > PlacementLeft_px) {
            left = PlacementLeft_px;
            top = lowest + RowGap_px + 16;
        }
        int y = top;
        for (size_t i : c.members) {
            ImportedDevice& d = (*devices)[i];
            const SymbolBox box = SymbolBoxOf(d);
            y += IsFlipFlop(d) ? 16 : 0;
            d.x = static_cast<int16_t>(left + box.left_px);
            d.y = static_cast<int16_t>(y);
            y += box.height_px + RowGap_px;
            lowest = std::max(lowest, y - RowGap_px);
        }
        left += c.width + ColumnGap_px;
    }
}


// ---- the last pass: devices moved off the wires that run through them -----

// One straight run of a drawn wire: from (x1, y1) to (x2, y2), the devices
// (indexes into the list) it joins, and whether it is the run of a
// feedback wire over the devices, which no box may ever be on.
struct DrawnRun {
    int x1, y1, x2, y2;
    size_t into, from;
    bool over;
};

// Appends the runs the view draws for the wire into pin j of device i from
// the device driving it (none for a circuit input or the clock): the
// forward route, or the back route over the device.
void AddWireRuns(const std::vector<ImportedDevice>& devices, size_t i, size_t j, std::vector<DrawnRun>* runs) {
    const ImportedDevice& d = devices[i];
    const ImportedPin& pin = d.inputs[j - 1];
    if (pin.device < 1) return;
    const size_t s = static_cast<size_t>(pin.device - 1);
    const int src_x = SourceEndX(devices[s], 0), src_y = OutputRow(devices[s], pin.pin);
    const int in_x = d.x - 8, in_y = d.y + 10 * static_cast<int>(j), stub_x = in_x - 4 * static_cast<int>(j);
    auto add = [&](int x1, int y1, int x2, int y2, bool over) { runs->push_back({x1, y1, x2, y2, i, s, over}); };
    add(in_x, in_y, stub_x, in_y, false);
    if (!IsFeedbackPin(devices, d, j)) {
        const int mid = ForwardTurnX(d, static_cast<int>(j), devices[s]);
        add(stub_x, in_y, mid, in_y, false);
        add(mid, in_y, mid, src_y, false);
        add(mid, src_y, src_x, src_y, false);
        return;
    }
    const int top = FeedbackRow(d, static_cast<int>(j)), descent_x = SourceEndX(devices[s], pin.pin);
    add(stub_x, in_y, stub_x, top, false);
    add(stub_x, top, descent_x, top, true);
    add(descent_x, top, descent_x, src_y, false);
    add(descent_x, src_y, src_x, src_y, false);
}

// Whether the run passes through the inside of device k's box.
bool RunCrossesBox(const DrawnRun& run, const ImportedDevice& k) {
    const SymbolBox box = SymbolBoxOf(k);
    const int left = k.x - box.left_px, right = k.x + box.right_px, top = k.y, bottom = k.y + box.height_px;
    if (run.y1 == run.y2)
        return top < run.y1 && run.y1 < bottom && std::min(run.x1, run.x2) < right && std::max(run.x1, run.x2) > left;
    return left < run.x1 && run.x1 < right && std::min(run.y1, run.y2) < bottom && std::max(run.y1, run.y2) > top;
}

// The crossings that device m takes part in: each run of a wire into or
// out of m through another box, and each run of another wire through m's
// box; a feedback run over the devices counts as many as all the rest.
long CrossingsOf(const std::vector<ImportedDevice>& devices, size_t m) {
    std::vector<DrawnRun> runs;
    for (size_t i = 0; i < devices.size(); ++i)
        for (size_t j = 1; j <= devices[i].inputs.size(); ++j) AddWireRuns(devices, i, j, &runs);
    long count = 0;
    for (const DrawnRun& run : runs) {
        const long weight = run.over ? 1000 : 1;
        if (run.into != m && run.from != m) {
            count += RunCrossesBox(run, devices[m]) ? weight : 0;
            continue;
        }
        for (size_t k = 0; k < devices.size(); ++k)
            if (k != run.into && k != run.from && RunCrossesBox(run, devices[k])) count += weight;
    }
    return count;
}

// Whether device m, where it stands now, lies in the placement area, keeps
// the gap of a column from every other box, and its feedback wires run
// below the menu bar.
bool StandsFree(const std::vector<ImportedDevice>& devices, size_t m) {
    const ImportedDevice& d = devices[m];
    const SymbolBox box = SymbolBoxOf(d);
    if (d.y < PlacementTop_px || d.y + box.height_px > PlacementBottom_px) return false;
    for (size_t j = 1; j <= d.inputs.size(); ++j)
        if (IsFeedbackPin(devices, d, j) && FeedbackRow(d, static_cast<int>(j)) < WireTop_px) return false;
    for (size_t k = 0; k < devices.size(); ++k) {
        const ImportedDevice& o = devices[k];
        const SymbolBox other = SymbolBoxOf(o);
        if (k == m || o.x + other.right_px <= d.x - box.left_px || d.x + box.right_px <= o.x - other.left_px) continue;
        if (o.y < d.y + box.height_px + RowGap_px && d.y < o.y + other.height_px + RowGap_px) return false;
    }
    return true;
}

// Moves each device that a wire runs through, or whose wires run through
// another, up or down its column to the free row where it takes part in
// the fewest crossings, while that lessens them; a few rounds at most.
void MoveOffWires(std::vector<ImportedDevice>* devices) {
    std::vector<ImportedDevice>& all = *devices;
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (size_t m = 0; m < all.size(); ++m) {
            long best = CrossingsOf(all, m);
            if (best == 0) continue;
            const int16_t was = all[m].y;
            int16_t best_y = was;
            for (int y = PlacementTop_px; y + SymbolBoxOf(all[m]).height_px <= PlacementBottom_px && best > 0; y += 2) {
                all[m].y = static_cast<int16_t>(y);
                if (!StandsFree(all, m)) continue;
                if (const long count = CrossingsOf(all, m); count < best) {
                    best = count;
                    best_y = all[m].y;
                }
            }
            all[m].y = best_y;
            moved = moved || best_y != was;
        }
        if (!moved) return;
    }
}

}  // namespace

SymbolBox SymbolBoxOf(const ImportedDevice& device) {
    const int h = IsFlipFlop(device) ? 20 : LeadHalfHeight(device);
    return {10, 15 + h + 10, 2 * h};
}

int FeedbackRow(const ImportedDevice& device, int j) {
    return device.y + 10 * j - 10 * static_cast<int>(device.inputs.size()) - 4 * j;
}

void PlaceByLevel(std::vector<ImportedDevice>* devices) {
    if (devices->empty()) return;
    for (int bands = 1; bands <= MaxBands; ++bands)
        if (PlaceInBands(devices, bands)) {
            MoveOffWires(devices);
            return;
        }
    PlaceFlowing(devices);
}
