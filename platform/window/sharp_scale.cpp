// Sharp scaling: nearest-neighbour by a whole factor, then linear.
#include "platform/window/sharp_scale.h"

#include <algorithm>
#include <cmath>

int SharpFactor(int native_px, int final_px) {
    if (native_px <= 0 || final_px <= native_px) return 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(final_px) / native_px)));
}

void SharpAxisFor(int native_px, int final_px, SharpAxis* axis) {
    const int n = std::max(final_px, 0);
    axis->first.assign(static_cast<size_t>(n), 0);
    axis->second.assign(static_cast<size_t>(n), 0);
    axis->weight.assign(static_cast<size_t>(n), 0);
    if (native_px <= 0 || final_px <= 0) return;
    const int factor = SharpFactor(native_px, final_px);
    const int enlarged_px = native_px * factor;
    const double step = static_cast<double>(enlarged_px) / final_px;
    for (int i = 0; i < n; ++i) {
        // The centre of output pixel i on the enlarged screen, between the
        // centres of two of its pixels.
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, enlarged_px - 1.0);
        const int left = static_cast<int>(at);
        const int right = std::min(left + 1, enlarged_px - 1);
        int weight = static_cast<int>(std::lround((at - left) * 256));
        int a = left / factor;
        const int b = right / factor;
        if (weight == 256) a = b;   // as good as on the right-hand pixel
        if (a == b) weight = 0;
        axis->first[static_cast<size_t>(i)] = a;
        axis->second[static_cast<size_t>(i)] = b;
        axis->weight[static_cast<size_t>(i)] = weight;
    }
}

void SharpRowsReading(const SharpAxis& rows, int native_first, int native_end, int* final_first, int* final_end) {
    const int n = static_cast<int>(rows.first.size());
    int first = n, end = 0;
    for (int i = 0; i < n; ++i) {
        const int a = rows.first[static_cast<size_t>(i)], b = rows.second[static_cast<size_t>(i)];
        const bool reads = (a >= native_first && a < native_end) || (b >= native_first && b < native_end);
        if (!reads) continue;
        first = std::min(first, i);
        end = i + 1;
    }
    *final_first = first < end ? first : 0;
    *final_end = first < end ? end : 0;
}

namespace {

// Blends two 0xRRGGBB colours, b weighted w / 256.
inline uint32_t Blend(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    const uint32_t rb = ((a & 0xFF00FF) * static_cast<uint32_t>(256 - w) + (b & 0xFF00FF) * static_cast<uint32_t>(w)) >> 8;
    const uint32_t g = ((a & 0x00FF00) * static_cast<uint32_t>(256 - w) + (b & 0x00FF00) * static_cast<uint32_t>(w)) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

void SharpScaleRows(const uint32_t* source, int native_w, const SharpAxis& columns, const SharpAxis& rows,
                    int final_first, int final_end, uint32_t* out, int out_pitch_px) {
    const int width = static_cast<int>(columns.first.size());
    for (int y = final_first; y < final_end; ++y) {
        const uint32_t* row_a = source + static_cast<size_t>(rows.first[static_cast<size_t>(y)]) * native_w;
        const uint32_t* row_b = source + static_cast<size_t>(rows.second[static_cast<size_t>(y)]) * native_w;
        const int wy = rows.weight[static_cast<size_t>(y)];
        uint32_t* line = out + static_cast<size_t>(y - final_first) * out_pitch_px;
        for (int x = 0; x < width; ++x) {
            const int a = columns.first[static_cast<size_t>(x)], b = columns.second[static_cast<size_t>(x)];
            const int wx = columns.weight[static_cast<size_t>(x)];
            const uint32_t top = Blend(row_a[a], row_a[b], wx);
            line[x] = wy == 0 ? top : Blend(top, Blend(row_b[a], row_b[b], wx), wy);
        }
    }
}
