// SPDX-License-Identifier: MIT
#include "sdl_wayland.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Rounds of waiting for the compositor to give a buffer back before the
// picture is left as it is.
constexpr int RETURN_ROUNDS = 8;
// Weston answers a change of state once it has handled the requests in
// hand, after the round trip that carried them: the second one brings it.
constexpr int ANSWER_ROUNDS = 2;

bool wayland_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND;
}
}  // namespace

bool is_wayland_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    return wayland_info(window, info);
}

bool wayland_full_screen_granted(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!wayland_info(window, info)) return false;
    for (int round = 0; round < ANSWER_ROUNDS; ++round)
        if (wl_display_roundtrip(info.info.wl.display) < 0) return false;
    SDL_PumpEvents();
    // SDL takes the size the compositor configures; a refusal leaves the window's own.
    SDL_Rect output{};
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) &&
           SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &output) == 0 &&
           width >= output.w && height >= output.h;
}

void set_wayland_decorations(SDL_Window* window, Decorations decorations) {
    if (is_wayland_window(window))
        SDL_SetWindowBordered(window, decorations == Decorations::SHOWN ? SDL_TRUE : SDL_FALSE);
}

void WaylandCanvas::global(void* data, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t) {
    auto* canvas = static_cast<WaylandCanvas*>(data);
    if (!canvas->shm_ && std::strcmp(interface, wl_shm_interface.name) == 0)
        canvas->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void WaylandCanvas::released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

bool WaylandCanvas::open(SDL_Window* window) {
    close();
    const char* renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer && *renderer && SDL_strcasecmp(renderer, "software") != 0) return false;
    SDL_SysWMinfo info;
    if (!wayland_info(window, info)) return false;
    window_ = window;
    display_ = info.info.wl.display;
    wl_surface_ = info.info.wl.surface;
    queue_ = wl_display_create_queue(display_);
    if (!queue_) return false;
    // The registry on the canvas's own queue: its answers, and the buffers'
    // releases after them, wait for the canvas and never reach SDL.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!wrapped) {
        close();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    static const wl_registry_listener REGISTRY_LISTENER = {global, global_remove};
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, this);
    wl_display_roundtrip_queue(display_, queue_);
    wl_registry_destroy(registry);
    if (!shm_) {
        close();
        return false;
    }
    fit_window();
    return surface_ != nullptr;
}

void WaylandCanvas::close() {
    for (Buffer& b : buffers_) drop_buffer(b);
    drawn_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (shm_) wl_shm_destroy(shm_);
    shm_ = nullptr;
    if (queue_) wl_event_queue_destroy(queue_);
    queue_ = nullptr;
    window_ = nullptr;
    display_ = nullptr;
    wl_surface_ = nullptr;
}

namespace {
void window_pixels(SDL_Window* window, int& width, int& height) {
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (width < 1 || height < 1) width = height = 1;
}
}  // namespace

bool WaylandCanvas::window_resized() const {
    int width = 0, height = 0;
    window_pixels(window_, width, height);
    return !surface_ || surface_->w != width || surface_->h != height;
}

void WaylandCanvas::fit_window() {
    int width = 0, height = 0;
    window_pixels(window_, width, height);
    if (surface_) SDL_FreeSurface(surface_);
    // Over no memory of its own until a buffer is taken.
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(nullptr, width, height, 32, width * 4, FORMAT);
    drawn_ = nullptr;
}

bool WaylandCanvas::make_buffer(Buffer& b) {
    const int width = surface_->w, height = surface_->h;
    const std::size_t bytes = std::size_t{4} * width * height;
    // A pool's size is a 32-bit number on the wire.
    if (bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    int fd = memfd_create("lumbo4-picture", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
    ::close(fd);
    b.buffer =
        pool ? wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888)
             : nullptr;
    if (pool) wl_shm_pool_destroy(pool);
    if (!b.buffer) {
        munmap(pixels, bytes);
        return false;
    }
    b.pixels = pixels;
    b.bytes = bytes;
    b.width = width;
    b.height = height;
    b.busy = false;
    static const wl_buffer_listener LISTENER = {released};
    wl_buffer_add_listener(b.buffer, &LISTENER, &b);
    return true;
}

void WaylandCanvas::drop_buffer(Buffer& b) {
    if (b.buffer) wl_buffer_destroy(b.buffer);
    if (b.pixels) munmap(b.pixels, b.bytes);
    b = Buffer{};
}

bool WaylandCanvas::take_free_buffer() {
    if (!surface_) return false;
    for (int round = 0; round <= RETURN_ROUNDS; ++round) {
        if (round > 0 && wl_display_roundtrip_queue(display_, queue_) < 0) return false;
        wl_display_dispatch_queue_pending(display_, queue_);
        Buffer* free = nullptr;
        Buffer* empty = nullptr;
        for (Buffer& b : buffers_) {
            // A buffer of a size the window left behind is of no more use.
            if (b.buffer && !b.busy && (b.width != surface_->w || b.height != surface_->h))
                drop_buffer(b);
            if (!b.buffer && !empty) empty = &b;
            if (b.buffer && !b.busy && !free) free = &b;
        }
        if (!free && empty && make_buffer(*empty)) free = empty;
        if (free) {
            drawn_ = free;
            surface_->pixels = free->pixels;
            return true;
        }
        if (!empty) continue;  // all out: wait for one to come back
        return false;          // no memory for another
    }
    return false;
}

void WaylandCanvas::show() {
    if (!drawn_) return;
    wl_surface_attach(wl_surface_, drawn_->buffer, 0, 0);
    // In buffer pixels where the compositor takes them; in window points else.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(wl_surface_)) >=
        WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        wl_surface_damage_buffer(wl_surface_, 0, 0, drawn_->width, drawn_->height);
    } else {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        wl_surface_damage(wl_surface_, 0, 0, width, height);
    }
    wl_surface_commit(wl_surface_);
    drawn_->busy = true;
    drawn_ = nullptr;
    wl_display_flush(display_);
}
