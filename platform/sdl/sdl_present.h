// SPDX-License-Identifier: MIT
// The 640 x 480 picture in the window: enlarged by the largest whole
// multiple with square pixels, then fitted smoothly into the rest, with
// black bars around it. SDL's software renderer by default: one small
// texture needs no GPU stack, which would cost a second window, tens of
// megabytes and a thread per core.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "sdl_focus_frame.h"
#include "sdl_wayland.h"

// SDL's software renderer and no accelerated window surface, at default
// priority: SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still win.
// Before the window is made.
void prefer_software_presentation();

class Presenter {
public:
    bool open(SDL_Window* window);
    void close();
    // Shows the screen raster if it or the pad's focus changed since the
    // last call, or always with `damaged` (exposed, resized).
    void present(bool damaged);
    const char* renderer_name() const;
    // The picture point under the window's point (window_x, window_y), read
    // back through the same fit the picture is drawn with; false on the bars.
    bool picture_point(SDL_Window* window, int window_x, int window_y, int& x, int& y) const;

private:
    // The renderer and the raster's texture: into the canvas where it is
    // open, else SDL's for `window`.
    bool make_renderer(SDL_Window* window);
    void drop_renderer();
    bool upload();
    SDL_Texture* enlarged(int whole);
    void drop_enlarged();
    void fill_bars(int out_width, int out_height, const SDL_Rect& picture);

    WaylandCanvas canvas_;  // open on Wayland, for the software renderer
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;    // the raster, 640 x 480
    SDL_Texture* enlarged_ = nullptr;  // the raster at a whole multiple
    std::uint32_t format_ = SDL_PIXELFORMAT_ARGB8888;
    std::uint32_t colours_[16] = {};  // the palette as pixels of format_
    int enlarged_whole_ = 0;
    bool enlarged_current_ = false;
    bool uploaded_ = false;
    std::uint32_t shown_generation_ = 0;
    WindowFocus shown_focus_;
};
