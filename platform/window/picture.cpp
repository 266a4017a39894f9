// The window's picture: the rendered display in a streaming texture, drawn
// into a letterboxed 4:3 frame with nearest-neighbour scaling.
#include "platform/window/picture.h"

#include <algorithm>

#include "platform/render.h"

namespace {

struct PictureState {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;   // native size of the last rendered display
    int texture_w = 0;
    int texture_h = 0;
    bool blink_on = true;
    WindowPictureRect place{0, 0, 0, 0};
    RenderedDisplay image;   // kept between frames so its pixels are not reallocated
};
PictureState Picture;

// Makes the texture the size of the rendered display; false when SDL
// cannot make one (the window then shows black).
bool FitTexture(int width_px, int height_px) {
    if (Picture.texture && Picture.texture_w == width_px && Picture.texture_h == height_px) return true;
    if (Picture.texture) SDL_DestroyTexture(Picture.texture);
    Picture.texture = SDL_CreateTexture(Picture.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        width_px, height_px);
    Picture.texture_w = Picture.texture ? width_px : 0;
    Picture.texture_h = Picture.texture ? height_px : 0;
    if (Picture.texture) SDL_SetTextureScaleMode(Picture.texture, SDL_ScaleModeNearest);
    return Picture.texture != nullptr;
}

// Fills the back buffer: the texture in its frame and the letterbox
// around it black. Only the bars are filled, not the whole buffer first:
// that would cost a pass over every pixel of the window for each frame.
void DrawBackBuffer() {
    int drawable_w = 0;
    int drawable_h = 0;
    SDL_GetRendererOutputSize(Picture.renderer, &drawable_w, &drawable_h);
    SDL_SetRenderDrawColor(Picture.renderer, 0, 0, 0, 255);
    if (!Picture.texture) {
        SDL_RenderClear(Picture.renderer);
        return;
    }
    const WindowPictureRect p = WindowFitPicture(Picture.texture_w, drawable_w, drawable_h);
    Picture.place = p;
    const SDL_Rect bars[4] = {
        {0, 0, drawable_w, p.y},                                   // above
        {0, p.y + p.h, drawable_w, drawable_h - p.y - p.h},        // below
        {0, p.y, p.x, p.h},                                        // left
        {p.x + p.w, p.y, drawable_w - p.x - p.w, p.h},             // right
    };
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(Picture.renderer, &bar);
    const SDL_Rect frame{p.x, p.y, p.w, p.h};
    SDL_RenderCopy(Picture.renderer, Picture.texture, nullptr, &frame);
}

}  // namespace

WindowPictureRect WindowFitPicture(int native_width_px, int window_w, int window_h) {
    const int frame_w = native_width_px > 0 ? native_width_px : 640;
    const int frame_h = frame_w * 3 / 4;
    const int factor = std::min(window_w / frame_w, window_h / frame_h);
    int w = factor * frame_w;
    int h = factor * frame_h;
    if (factor < 1) {
        w = std::min(window_w, window_h * 4 / 3);
        h = w * 3 / 4;
    }
    return WindowPictureRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void WindowPictureOpen(SDL_Renderer* renderer) {
    WindowPictureClose();
    Picture.renderer = renderer;
}

void WindowPictureClose() {
    if (Picture.texture) SDL_DestroyTexture(Picture.texture);
    Picture.texture = nullptr;
    Picture.texture_w = 0;
    Picture.texture_h = 0;
    Picture.renderer = nullptr;
    Picture.place = WindowPictureRect{0, 0, 0, 0};
}

void WindowPictureUpdate(bool blink_on) {
    if (!Picture.renderer) return;
    Picture.blink_on = blink_on;
    RenderDisplay(&Picture.image, blink_on);
    const RenderedDisplay& image = Picture.image;
    const bool drawn = image.width_px > 0 && image.height_px > 0 &&
                       image.pixels.size() >= static_cast<size_t>(image.width_px) * image.height_px;
    if (drawn && FitTexture(image.width_px, image.height_px))
        SDL_UpdateTexture(Picture.texture, nullptr, image.pixels.data(), image.width_px * 4);
    WindowPictureRedraw();
}

void WindowPictureRedraw() {
    if (!Picture.renderer) return;
    DrawBackBuffer();
    SDL_RenderPresent(Picture.renderer);
}

bool WindowPictureBlinkPhase() { return Picture.blink_on; }

WindowPictureRect WindowPicturePlace() { return Picture.place; }

bool WindowPictureReadBack(int* width_px, int* height_px, std::vector<uint32_t>* pixels) {
    if (!Picture.renderer) return false;
    DrawBackBuffer();
    SDL_GetRendererOutputSize(Picture.renderer, width_px, height_px);
    pixels->assign(static_cast<size_t>(*width_px) * *height_px, 0);
    const bool read = SDL_RenderReadPixels(Picture.renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels->data(),
                                           *width_px * 4) == 0;
    for (uint32_t& pixel : *pixels) pixel &= 0xFFFFFF;
    SDL_RenderPresent(Picture.renderer);
    return read;
}
