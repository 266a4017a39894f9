// SPDX-License-Identifier: MIT
// Column placement: levels left to right, each level's devices sorted by
// the mean row of their driving devices so wires run mostly straight.
#include "hdl/netlist_placement.h"

#include <algorithm>
#include <map>

#include "circuit/circuit.h"

SymbolBox SymbolBoxOf(const ImportedDevice& device) {
    const int n = static_cast<int>(device.inputs.size());
    const bool flip_flop = device.kind >= KindDFlipFlop && device.kind <= KindJKFlipFlop;
    const int h = flip_flop ? 20 : 5 * n + 5;
    return {10, 15 + h + 10, 2 * h};
}

namespace {

// Room for the wires' vertical runs between columns: the widest that lets
// the whole circuit stand in one band, tried in this order.
constexpr int ColumnGaps_px[] = {30, 20, 12};
constexpr int RowGap_px = 12;      // room for the marks above the leads

// Where the placement stands: the current band's top and bottom, and the
// current column's left edge, width and next free row.
struct Cursor {
    int column_gap_px = 30;
    int bands = 1;
    int band_top = PlacementTop_px;
    int band_bottom = PlacementTop_px;
    int column_x = PlacementLeft_px;
    int column_width = 0;
    int next_y = PlacementTop_px;
};

// Starts a new column right of the present one, or in a new band below
// when it would not fit the width.
void NewColumn(Cursor* c, int width_needed) {
    c->column_x += c->column_width + (c->column_width ? c->column_gap_px : 0);
    c->column_width = 0;
    if (c->column_x + width_needed > PlacementWidth_px && c->column_x > PlacementLeft_px) {
        c->column_x = PlacementLeft_px;
        c->band_top = c->band_bottom + RowGap_px;
        ++c->bands;
    }
    c->next_y = c->band_top;
}

// The mean of the rows (position y) of the devices driving device d,
// among those already placed; a device with none keeps its order.
double SourceRow(const std::vector<ImportedDevice>& devices, const ImportedDevice& d, double fallback) {
    double sum = 0;
    int count = 0;
    for (const ImportedPin& pin : d.inputs)
        if (pin.device >= 1 && devices[static_cast<size_t>(pin.device - 1)].x != 0) {
            sum += devices[static_cast<size_t>(pin.device - 1)].y;
            ++count;
        }
    return count ? sum / count : fallback;
}

// Puts device d at the next free row of the column, in a new column when
// it would run past the bottom.
void PlaceDevice(Cursor* c, ImportedDevice* d) {
    const SymbolBox box = SymbolBoxOf(*d);
    const int width = box.left_px + box.right_px;
    if (c->next_y + box.height_px > PlacementHeight_px && c->next_y > c->band_top) NewColumn(c, width);
    d->x = static_cast<int16_t>(c->column_x + box.left_px);
    d->y = static_cast<int16_t>(c->next_y);
    c->column_width = std::max(c->column_width, width);
    c->next_y += box.height_px + RowGap_px;
    c->band_bottom = std::max(c->band_bottom, c->next_y - RowGap_px);
}


// Places the devices with columns `gap_px` apart; the number of bands used.
int PlaceWithGap(std::vector<ImportedDevice>* devices, int gap_px) {
    for (ImportedDevice& d : *devices) d.x = d.y = 0;
    std::map<int, std::vector<size_t>> columns;
    for (size_t i = 0; i < devices->size(); ++i) columns[(*devices)[i].level].push_back(i);
    Cursor cursor;
    cursor.column_gap_px = gap_px;
    for (auto& [level, members] : columns) {
        std::vector<std::pair<double, size_t>> order;
        for (size_t n = 0; n < members.size(); ++n)
            order.push_back({SourceRow(*devices, (*devices)[members[n]], 1e6 + static_cast<double>(n)), members[n]});
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const SymbolBox first = SymbolBoxOf((*devices)[order[0].second]);
        if (cursor.column_width) NewColumn(&cursor, first.left_px + first.right_px);
        for (const auto& entry : order) PlaceDevice(&cursor, &(*devices)[entry.second]);
    }
    return cursor.bands;
}

}  // namespace

void PlaceByLevel(std::vector<ImportedDevice>* devices) {
    for (int gap_px : ColumnGaps_px)
        if (PlaceWithGap(devices, gap_px) == 1) return;
    PlaceWithGap(devices, ColumnGaps_px[0]);
}
