// SPDX-License-Identifier: MIT
// The window on Wayland. SDL's Wayland driver gives its software renderer
// no window surface, so SDL would fall back to OpenGL: a GPU stack, or
// llvmpipe with a thread per core where there is no GPU. A Wayland window
// needs no more than buffers in shared memory that the compositor reads,
// and the software renderer draws straight into them. (SDL 2.26 still
// loads EGL for every Wayland window, used or not: that much stays.)
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

// True when the Wayland driver shows `window`.
bool is_wayland_window(SDL_Window* window);

// After a request for full screen: waits for the compositor's answer and
// says whether it granted it, the window covering its output.
bool wayland_full_screen_granted(SDL_Window* window);

// The title bar and borders libdecor draws around a Wayland window.
enum class Decorations { HIDDEN, SHOWN };
// Weston centres a full-screen window by the box around it and its
// decorations as they were before, and on an output the window's size
// exactly fits that leaves the picture off centre: so the decorations go
// before full screen is asked for and come back with the window. Nothing
// happens to other windows, nor while full screen.
void set_wayland_decorations(SDL_Window* window, Decorations decorations);

class WaylandCanvas {
public:
    // The pixel format the renderer draws in. The buffers go to the
    // compositor as XRGB, opaque, but every pixel is drawn with its alpha
    // byte full all the same, so that a screenshot taken as ARGB shows it.
    static constexpr std::uint32_t FORMAT = SDL_PIXELFORMAT_ARGB8888;

    // Takes `window` when it is a Wayland window, the compositor shares
    // memory and no other renderer was asked for (SDL_RENDER_DRIVER); false
    // otherwise, and SDL's own renderer is the way.
    bool open(SDL_Window* window);
    void close();
    bool is_open() const { return shm_ != nullptr; }
    // True when the window's size in pixels is no longer surface()'s.
    bool window_resized() const;
    // Makes surface() anew at the window's size in pixels: a renderer made
    // for the old one goes first, and one is made for the new one after.
    void fit_window();
    // What a software renderer draws into: the window's size in pixels,
    // over whichever buffer take_free_buffer() gave. nullptr when out of
    // memory.
    SDL_Surface* surface() const { return surface_; }
    // Points surface() at a buffer the compositor is not reading, waiting
    // for one to come back when all are out; false when out of memory.
    bool take_free_buffer();
    // Hands the picture drawn into surface() to the compositor.
    void show();

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        void* pixels = nullptr;
        std::size_t bytes = 0;
        int width = 0, height = 0;
        bool busy = false;  // the compositor still reads it
    };
    // Two would do, but the compositor may hold the one shown and the one
    // before it until it has drawn the screen again.
    static constexpr int BUFFERS = 3;

    bool make_buffer(Buffer& b);
    static void drop_buffer(Buffer& b);
    static void released(void* data, wl_buffer* buffer);
    static void global(void* data, struct wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version);
    static void global_remove(void*, struct wl_registry*, std::uint32_t) {}

    SDL_Window* window_ = nullptr;
    wl_display* display_ = nullptr;
    wl_surface* wl_surface_ = nullptr;
    wl_event_queue* queue_ = nullptr;  // the canvas's own events, apart from SDL's
    wl_shm* shm_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Buffer buffers_[BUFFERS];
    Buffer* drawn_ = nullptr;  // the buffer surface() points at
};
