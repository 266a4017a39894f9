// SPDX-License-Identifier: MIT
// Sharp scaling of the window's picture at any size: the emulated screen
// enlarged by the nearest whole factor with nearest-neighbour pixels, then
// brought to the final size with linear filtering, so pixel edges stay
// crisp (at most one blended pixel on each side) at fractional scales.
// Where that last step reduces (and below the emulated size) each pixel is
// the average of the area it covers, so one-pixel lines never drop out.
// Pure functions over pixel arrays; no SDL.
#pragma once

#include <cstdint>
#include <vector>

// How one axis of the final picture samples the emulated screen: output
// pixel i is the sum of source pixels index[k] weighted weight[k] / 256,
// for k in [begin[i], begin[i + 1]); its weights add up to 256.
struct SharpAxis {
    std::vector<int> begin;   // one more entry than the axis has pixels
    std::vector<int> index;
    std::vector<int> weight;

    int size() const { return begin.empty() ? 0 : static_cast<int>(begin.size()) - 1; }
};

// The whole factor the emulated screen is first enlarged by along an axis
// of native_px pixels shown over final_px: the nearest whole number to
// final_px / native_px, at least 1.
int SharpFactor(int native_px, int final_px);

// The sampling of an axis of native_px source pixels shown over final_px.
void SharpAxisFor(int native_px, int final_px, SharpAxis* axis);

// The first and last-plus-one rows of the final picture that read any
// source row in [native_first, native_end). Called to redraw only the rows
// a change touched.
void SharpRowsReading(const SharpAxis& rows, int native_first, int native_end, int* final_first, int* final_end);

// Writes rows [final_first, final_end) of the final picture, columns.size()
// pixels wide, from the source (0xRRGGBB, native_w pixels a row) into out
// (0xRRGGBB, out_pitch_px pixels a row, row 0 of out being final row
// final_first).
void SharpScaleRows(const uint32_t* source, int native_w, const SharpAxis& columns, const SharpAxis& rows,
                    int final_first, int final_end, uint32_t* out, int out_pitch_px);
