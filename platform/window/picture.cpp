// SPDX-License-Identifier: MIT
// The window's picture: the rendered display, scaled with sharp edges into
// a streaming texture the size of its 4:3 frame, drawn centred with black
// around it.
#include "window/picture.h"

#include <algorithm>
#include <cstring>

#include "seeing/render.h"
#include "window/sharp_scale.h"

namespace {

struct PictureState {
    SDL_Renderer* renderer = nullptr;
    bool whole_factors = false;
    bool keeps_back_buffer = false;   // SDL's software renderer draws into the window itself
    SDL_Texture* texture = nullptr;   // the frame's size, scaled pixels
    WindowPictureRect place{0, 0, 0, 0};
    int scaled_native_w = 0;          // the native size the texture was scaled from
    int scaled_native_h = 0;
    bool whole_window_due = true;     // the back buffer needs everything drawn
    bool blink_on = true;
    SharpAxis columns;
    SharpAxis rows;
    RenderedDisplay shown;   // the native display the texture shows
    RenderedDisplay fresh;   // the next one, compared with it row by row
};
PictureState Picture;

bool HasImage(const RenderedDisplay& image) {
    return image.width_px > 0 && image.height_px > 0 &&
           image.pixels.size() >= static_cast<size_t>(image.width_px) * image.height_px;
}

// Scales native rows [first, end) of the shown display into the texture.
void ScaleIntoTexture(int first, int end) {
    int final_first = 0, final_end = 0;
    SharpRowsReading(Picture.rows, first, end, &final_first, &final_end);
    if (final_end <= final_first) return;
    const SDL_Rect band{0, final_first, Picture.place.w, final_end - final_first};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Picture.texture, &band, &pixels, &pitch) != 0) return;
    SharpScaleRows(Picture.shown.pixels.data(), Picture.shown.width_px, Picture.columns, Picture.rows, final_first,
                   final_end, static_cast<uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(Picture.texture);
}

// Fits the frame to the drawable and the texture to the frame; true when
// anything changed, and then everything is scaled anew.
bool FitFrame() {
    int drawable_w = 0, drawable_h = 0;
    SDL_GetRendererOutputSize(Picture.renderer, &drawable_w, &drawable_h);
    const WindowPictureRect place = WindowFitPicture(Picture.shown.width_px, drawable_w, drawable_h, Picture.whole_factors);
    const bool same_frame = Picture.texture && place.w == Picture.place.w && place.h == Picture.place.h &&
                            Picture.scaled_native_w == Picture.shown.width_px &&
                            Picture.scaled_native_h == Picture.shown.height_px;
    const bool moved = place.x != Picture.place.x || place.y != Picture.place.y;
    Picture.place = place;
    if (same_frame) return moved;
    if (Picture.texture) SDL_DestroyTexture(Picture.texture);
    Picture.texture = nullptr;
    if (place.w <= 0 || place.h <= 0) return true;
    Picture.texture =
        SDL_CreateTexture(Picture.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, place.w, place.h);
    if (!Picture.texture) return true;
    SDL_SetTextureScaleMode(Picture.texture, SDL_ScaleModeNearest);
    SharpAxisFor(Picture.shown.width_px, place.w, &Picture.columns);
    SharpAxisFor(Picture.shown.height_px, place.h, &Picture.rows);
    Picture.scaled_native_w = Picture.shown.width_px;
    Picture.scaled_native_h = Picture.shown.height_px;
    ScaleIntoTexture(0, Picture.shown.height_px);
    return true;
}

// Fills the whole back buffer: black, and the texture in its frame.
void DrawWholeWindow() {
    SDL_SetRenderDrawColor(Picture.renderer, 0, 0, 0, 255);
    SDL_RenderClear(Picture.renderer);
    const SDL_Rect frame{Picture.place.x, Picture.place.y, Picture.place.w, Picture.place.h};
    if (Picture.texture) SDL_RenderCopy(Picture.renderer, Picture.texture, nullptr, &frame);
    Picture.whole_window_due = false;
}

// Shows native rows [first, end) anew. Where the back buffer is the window
// itself, only their band of the frame is copied; else the whole window.
void ShowRows(int first, int end) {
    if (!Picture.renderer || !HasImage(Picture.shown)) return;
    const bool refitted = FitFrame();
    if (!refitted) ScaleIntoTexture(first, end);
    if (refitted || Picture.whole_window_due || !Picture.keeps_back_buffer || !Picture.texture) {
        DrawWholeWindow();
    } else {
        int final_first = 0, final_end = 0;
        SharpRowsReading(Picture.rows, first, end, &final_first, &final_end);
        if (final_end <= final_first) return;
        const SDL_Rect band{0, final_first, Picture.place.w, final_end - final_first};
        const SDL_Rect onto{Picture.place.x, Picture.place.y + final_first, band.w, band.h};
        SDL_RenderCopy(Picture.renderer, Picture.texture, &band, &onto);
    }
    SDL_RenderPresent(Picture.renderer);
}

// The native rows [first, end) in which two images of one size differ;
// all rows when their sizes differ.
void ChangedRows(const RenderedDisplay& a, const RenderedDisplay& b, int* first, int* end) {
    *first = 0;
    *end = b.height_px;
    if (a.width_px != b.width_px || a.height_px != b.height_px || !HasImage(a)) return;
    const size_t row_bytes = static_cast<size_t>(b.width_px) * 4;
    auto same = [&](int y) {
        return std::memcmp(&a.pixels[static_cast<size_t>(y) * b.width_px], &b.pixels[static_cast<size_t>(y) * b.width_px],
                           row_bytes) == 0;
    };
    while (*first < *end && same(*first)) ++*first;
    while (*end > *first && same(*end - 1)) --*end;
}

}  // namespace

WindowPictureRect WindowFitPicture(int native_width_px, int window_w, int window_h, bool whole_factors) {
    int w = std::max(0, std::min(window_w, window_h * 4 / 3));
    int h = w * 3 / 4;
    if (whole_factors) {
        const int frame_w = native_width_px > 0 ? native_width_px : 640;
        const int frame_h = frame_w * 3 / 4;
        const int factor = std::min(window_w / frame_w, window_h / frame_h);
        if (factor >= 1) {
            w = factor * frame_w;
            h = factor * frame_h;
        }
    }
    return WindowPictureRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void WindowPictureOpen(SDL_Renderer* renderer, bool whole_factors) {
    WindowPictureClose();
    Picture.renderer = renderer;
    Picture.whole_factors = whole_factors;
    SDL_RendererInfo info;
    Picture.keeps_back_buffer = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void WindowPictureClose() {
    if (Picture.texture) SDL_DestroyTexture(Picture.texture);
    Picture = PictureState{};
}

void WindowPictureUpdate(bool blink_on) {
    if (!Picture.renderer) return;
    Picture.blink_on = blink_on;
    RenderDisplay(&Picture.fresh, blink_on);
    if (!HasImage(Picture.fresh)) return;
    int first = 0, end = 0;
    ChangedRows(Picture.shown, Picture.fresh, &first, &end);
    std::swap(Picture.shown, Picture.fresh);
    if (first < end || Picture.whole_window_due) ShowRows(first, end);
}

void WindowPictureBlink(bool blink_on) {
    if (!Picture.renderer) return;
    int first = 0, end = 0;
    if (!RenderCursorCell(&Picture.shown, blink_on, &first, &end)) {
        WindowPictureUpdate(blink_on);
        return;
    }
    Picture.blink_on = blink_on;
    ShowRows(first, end);
}

void WindowPictureRedraw() {
    if (!Picture.renderer) return;
    Picture.whole_window_due = true;
    if (!HasImage(Picture.shown)) {
        SDL_SetRenderDrawColor(Picture.renderer, 0, 0, 0, 255);
        SDL_RenderClear(Picture.renderer);
        SDL_RenderPresent(Picture.renderer);
        return;
    }
    ShowRows(0, 0);
}

bool WindowPictureBlinkPhase() { return Picture.blink_on; }

WindowPictureRect WindowPicturePlace() { return Picture.place; }

bool WindowPictureReadBack(int* width_px, int* height_px, std::vector<uint32_t>* pixels) {
    if (!Picture.renderer) return false;
    if (HasImage(Picture.shown)) FitFrame();
    DrawWholeWindow();
    SDL_GetRendererOutputSize(Picture.renderer, width_px, height_px);
    pixels->assign(static_cast<size_t>(*width_px) * *height_px, 0);
    const bool read = SDL_RenderReadPixels(Picture.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(),
                                           *width_px * 4) == 0;
    for (uint32_t& pixel : *pixels) pixel &= 0xFFFFFF;
    SDL_RenderPresent(Picture.renderer);
    return read;
}
