// SPDX-License-Identifier: MIT
// Sharp scaling: nearest-neighbour by a whole factor, then linear.
#include "window/sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds weight for native pixel `index` to the output pixel being made,
// merging it with the previous tap when that reads the same pixel.
void AddTap(SharpAxis* axis, int index, int weight) {
    if (weight <= 0) return;
    const bool open = !axis->index.empty() && static_cast<int>(axis->index.size()) > axis->begin.back();
    if (open && axis->index.back() == index) {
        axis->weight.back() += weight;
        return;
    }
    axis->index.push_back(index);
    axis->weight.push_back(weight);
}

// Makes the weights of the output pixel just made add up to exactly 256,
// giving the rounding's remainder to its heaviest tap.
void CloseTaps(SharpAxis* axis) {
    const int first = axis->begin.back(), end = static_cast<int>(axis->index.size());
    int total = 0, heaviest = first;
    for (int k = first; k < end; ++k) {
        total += axis->weight[static_cast<size_t>(k)];
        if (axis->weight[static_cast<size_t>(k)] > axis->weight[static_cast<size_t>(heaviest)]) heaviest = k;
    }
    if (end > first) axis->weight[static_cast<size_t>(heaviest)] += 256 - total;
    axis->begin.push_back(end);
}

// Output pixel i when the enlarged axis is stretched (step <= 1 enlarged
// pixel a pixel): linear between the two enlarged pixels around its centre.
void LinearTaps(SharpAxis* axis, int i, double step, int enlarged_px, int factor) {
    const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, enlarged_px - 1.0);
    const int left = static_cast<int>(at);
    const int right = std::min(left + 1, enlarged_px - 1);
    const int weight = static_cast<int>(std::lround((at - left) * 256));
    AddTap(axis, left / factor, 256 - weight);
    AddTap(axis, right / factor, weight);
}

// Output pixel i when the enlarged axis is reduced (step > 1): the average
// of the enlarged pixels its area covers, each by the share it covers.
void AreaTaps(SharpAxis* axis, int i, double step, int enlarged_px, int factor) {
    const double from = i * step, to = std::min((i + 1) * step, static_cast<double>(enlarged_px));
    for (int e = static_cast<int>(from); e < enlarged_px && e < to; ++e) {
        const double covered = std::min(to, e + 1.0) - std::max(from, static_cast<double>(e));
        AddTap(axis, e / factor, static_cast<int>(std::lround(covered / step * 256)));
    }
}

// Blends a row of pixels with weights into sums kept two channels a word:
// red and blue in one, green in the other; the weights add up to 256.
inline void Accumulate(uint32_t pixel, int weight, uint32_t* red_blue, uint32_t* green) {
    *red_blue += (pixel & 0xFF00FF) * static_cast<uint32_t>(weight);
    *green += (pixel & 0x00FF00) * static_cast<uint32_t>(weight);
}

inline uint32_t Packed(uint32_t red_blue, uint32_t green) {
    return ((red_blue >> 8) & 0xFF00FF) | ((green >> 8) & 0x00FF00);
}

}  // namespace

int SharpFactor(int native_px, int final_px) {
    if (native_px <= 0 || final_px <= native_px) return 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(final_px) / native_px)));
}

void SharpAxisFor(int native_px, int final_px, SharpAxis* axis) {
    *axis = SharpAxis{};
    axis->begin.push_back(0);
    if (native_px <= 0 || final_px <= 0) return;
    const int factor = SharpFactor(native_px, final_px);
    const int enlarged_px = native_px * factor;
    const double step = static_cast<double>(enlarged_px) / final_px;
    for (int i = 0; i < final_px; ++i) {
        if (step <= 1.0)
            LinearTaps(axis, i, step, enlarged_px, factor);
        else
            AreaTaps(axis, i, step, enlarged_px, factor);
        CloseTaps(axis);
    }
}

void SharpRowsReading(const SharpAxis& rows, int native_first, int native_end, int* final_first, int* final_end) {
    int first = rows.size(), end = 0;
    for (int i = 0; i < rows.size(); ++i) {
        bool reads = false;
        for (int k = rows.begin[static_cast<size_t>(i)]; k < rows.begin[static_cast<size_t>(i) + 1]; ++k) {
            const int index = rows.index[static_cast<size_t>(k)];
            reads = reads || (index >= native_first && index < native_end);
        }
        if (!reads) continue;
        first = std::min(first, i);
        end = i + 1;
    }
    *final_first = first < end ? first : 0;
    *final_end = first < end ? end : 0;
}

void SharpScaleRows(const uint32_t* source, int native_w, const SharpAxis& columns, const SharpAxis& rows,
                    int final_first, int final_end, uint32_t* out, int out_pitch_px) {
    std::vector<uint32_t> blended(static_cast<size_t>(native_w));
    for (int y = final_first; y < final_end; ++y) {
        // The source rows of this output row, blended into one.
        const int row_first = rows.begin[static_cast<size_t>(y)], row_end = rows.begin[static_cast<size_t>(y) + 1];
        const uint32_t* row = source + static_cast<size_t>(rows.index[static_cast<size_t>(row_first)]) * native_w;
        if (row_end - row_first > 1) {
            for (int x = 0; x < native_w; ++x) {
                uint32_t red_blue = 0, green = 0;
                for (int k = row_first; k < row_end; ++k)
                    Accumulate(source[static_cast<size_t>(rows.index[static_cast<size_t>(k)]) * native_w + x],
                               rows.weight[static_cast<size_t>(k)], &red_blue, &green);
                blended[static_cast<size_t>(x)] = Packed(red_blue, green);
            }
            row = blended.data();
        }
        uint32_t* line = out + static_cast<size_t>(y - final_first) * out_pitch_px;
        for (int x = 0; x < columns.size(); ++x) {
            const int first = columns.begin[static_cast<size_t>(x)], end = columns.begin[static_cast<size_t>(x) + 1];
            if (end - first == 1) {
                line[x] = row[columns.index[static_cast<size_t>(first)]];
                continue;
            }
            uint32_t red_blue = 0, green = 0;
            for (int k = first; k < end; ++k)
                Accumulate(row[columns.index[static_cast<size_t>(k)]], columns.weight[static_cast<size_t>(k)], &red_blue,
                           &green);
            line[x] = Packed(red_blue, green);
        }
    }
}
