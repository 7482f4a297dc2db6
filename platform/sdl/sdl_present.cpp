// SPDX-License-Identifier: MIT
#include "sdl_present.h"

#include "platform/palette.h"
#include "platform/picture_scale.h"
#include "platform/raster.h"

void prefer_software_presentation() {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_DEFAULT);
}

namespace {
// Textures in the window's own format copy without conversion.
std::uint32_t texture_format(SDL_Window* window) {
    std::uint32_t format = SDL_GetWindowPixelFormat(window);
    return format == SDL_PIXELFORMAT_RGB888 ? format : std::uint32_t{SDL_PIXELFORMAT_ARGB8888};
}

SDL_Texture* make_texture(SDL_Renderer* renderer, std::uint32_t format, int access, int width,
                          int height, SDL_ScaleMode scale) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, width, height);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, scale);
    }
    return texture;
}
}  // namespace

bool Presenter::open(SDL_Window* window) {
    format_ = canvas_.open(window) ? WaylandCanvas::FORMAT : texture_format(window);
    // The palette packed once into the window's pixels by SDL, so that an
    // upload is one table look-up a pixel.
    SDL_PixelFormat* pixel_format = SDL_AllocFormat(format_);
    if (!pixel_format) return false;
    for (int index = 0; index < 16; ++index) {
        const Rgb rgb = palette_rgb(index);
        colours_[index] = SDL_MapRGBA(pixel_format, rgb.red, rgb.green, rgb.blue, 255);
    }
    SDL_FreeFormat(pixel_format);
    if (!make_renderer(window)) {
        close();
        return false;
    }
    return true;
}

bool Presenter::make_renderer(SDL_Window* window) {
    renderer_ = canvas_.is_open() ? SDL_CreateSoftwareRenderer(canvas_.surface())
                                  : SDL_CreateRenderer(window, -1, 0);
    if (renderer_)
        source_ = make_texture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                               SCREEN_HEIGHT, SDL_ScaleModeNearest);
    uploaded_ = false;
    return source_ != nullptr;
}

void Presenter::drop_renderer() {
    drop_enlarged();
    if (source_) SDL_DestroyTexture(source_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    source_ = nullptr;
    renderer_ = nullptr;
}

void Presenter::drop_enlarged() {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = nullptr;
    enlarged_whole_ = 0;
}

void Presenter::close() {
    drop_renderer();
    canvas_.close();
}

const char* Presenter::renderer_name() const {
    SDL_RendererInfo info;
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "(none)";
}

bool Presenter::upload() {
    std::uint32_t generation = screen_raster().generation;
    if (uploaded_ && generation == shown_generation_) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return false;
    const Pixels& src = screen_raster().pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* in = &src[y * SCREEN_WIDTH];
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = colours_[in[x] & 15];
    }
    SDL_UnlockTexture(source_);
    uploaded_ = true;
    shown_generation_ = generation;
    return true;
}

// The raster enlarged by `whole` with square pixels, made when the factor
// changes; nullptr where the renderer cannot draw into a texture.
SDL_Texture* Presenter::enlarged(int whole) {
    if (whole != enlarged_whole_) {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlarged_ = make_texture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, whole * SCREEN_WIDTH,
                                 whole * SCREEN_HEIGHT, SDL_ScaleModeLinear);
        enlarged_whole_ = whole;
        enlarged_current_ = false;
    }
    if (enlarged_ && !enlarged_current_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        enlarged_current_ = true;
    }
    return enlarged_current_ ? enlarged_ : nullptr;
}

void Presenter::fill_bars(int out_width, int out_height, const SDL_Rect& p) {
    const SDL_Rect bars[] = {{0, 0, out_width, p.y},
                             {0, p.y + p.h, out_width, out_height - p.y - p.h},
                             {0, p.y, p.x, p.h},
                             {p.x + p.w, p.y, out_width - p.x - p.w, p.h}};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
}

bool Presenter::picture_point(SDL_Window* window, int window_x, int window_y, int& x,
                              int& y) const {
    int window_width = 0, window_height = 0, out_width = 0, out_height = 0;
    SDL_GetWindowSize(window, &window_width, &window_height);
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &out_width, &out_height) != 0 ||
        window_width <= 0 || window_height <= 0)
        return false;
    // Window points and output pixels differ on a high-density screen.
    return ::picture_point(plan_picture_scale(out_width, out_height),
                           window_x * out_width / window_width,
                           window_y * out_height / window_height, x, y);
}

// A present costs real time and CPU, so only a changed or damaged picture gets one.
void Presenter::present(bool damaged) {
    // The software renderer draws into the canvas at its size: a new size,
    // a new renderer (and another try where the last one could not be made).
    if (canvas_.is_open() && (!renderer_ || canvas_.window_resized())) {
        drop_renderer();
        canvas_.fit_window();
        make_renderer(nullptr);
        damaged = true;
    }
    if (!renderer_) return;
    bool changed = upload();
    int out_width = SCREEN_WIDTH, out_height = SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(renderer_, &out_width, &out_height);
    PictureScale plan = plan_picture_scale(out_width, out_height);
    const WindowFocus focus = window_focus(plan);
    if (!changed && !damaged && focus == shown_focus_) return;
    // With no buffer to draw into, the picture waits for the next present.
    if (canvas_.is_open() && !canvas_.take_free_buffer()) {
        uploaded_ = false;
        return;
    }
    if (changed) enlarged_current_ = false;
    SDL_Rect picture{plan.x, plan.y, plan.width, plan.height};
    fill_bars(out_width, out_height, picture);
    // A whole multiple is drawn from the raster itself: an enlarged copy
    // kept from a larger window would only hold memory (gigabytes after a
    // huge one).
    if (plan.exact()) drop_enlarged();
    SDL_Texture* texture = plan.exact() ? nullptr : enlarged(plan.whole);
    SDL_RenderCopy(renderer_, texture ? texture : source_, nullptr, &picture);
    draw_window_focus(renderer_, focus);
    shown_focus_ = focus;
    SDL_RenderPresent(renderer_);
    if (canvas_.is_open()) canvas_.show();
}
