#include "sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monotonic_clock.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/pointer.h"
#include "platform/raster.h"
#include "sdl_audio.h"
#include "sdl_keys.h"
#include "sdl_window_check.h"
#include "signal_watch.h"
#include "terminal_input.h"

namespace {
// A delay that begins this soon after the previous one ended continues the
// program's timeline from that deadline, so per-call overhead never adds up.
constexpr std::int64_t STRAIGHT_ON_US = 5'000;
// SDL's own waits are good to a millisecond; the rest is slept precisely.
constexpr std::int64_t FINE_WAIT_US = 2'000;

bool is_invisible_driver(const char* driver) {
    return !driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy");
}

class SdlBackend final : public Backend {
public:
    bool open_display() override;
    void close_display() override;
    void look_for_input(bool block) override;
    void delay(int ms) override;
    std::int64_t now_ms() override { return program_now_us() / 1000; }
    void tone(int hz) override { audio_tone(program_now_us(), hz); }
    void console_line(std::string_view text) override;
    [[noreturn]] void exit(int code) override { finish(code, true); }
    std::uint64_t clock_seed() override;

private:
    std::int64_t program_now_us() const;
    [[noreturn]] void finish(int code, bool let_sound_finish);
    void take_signals();
    void handle(const SDL_Event& e);
    void drain_events();
    void present_if_changed();
    void upload_raster();
    void toggle_fullscreen();
    void set_fullscreen(bool on);
    void terminal_input(bool block);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool fullscreen_ = true;
    PressedKey pressed_key_;  // what becomes of the text the last key press types
    bool needs_present_ = true;
    std::uint32_t shown_generation_ = 0;
    bool uploaded_ = false;
    bool has_deadline_ = false;
    std::int64_t last_deadline_us_ = 0;
};

std::int64_t SdlBackend::program_now_us() const {
    std::int64_t now = real_now_us();
    if (has_deadline_ && now >= last_deadline_us_ && now - last_deadline_us_ <= STRAIGHT_ON_US)
        return last_deadline_us_;
    return now;
}

bool SdlBackend::open_display() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::getenv("LUMBO4_DEBUG_VIDEO"))
        std::fprintf(stderr, "lumbo4: video driver %s\n", driver ? driver : "(none)");
    // SDL falls back to drivers that show nothing; a game nobody sees has failed.
    if (is_invisible_driver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window_ = SDL_CreateWindow(
        "Lumbo 4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH, SCREEN_HEIGHT,
        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!texture_) {
        close_display();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_RenderSetLogicalSize(renderer_, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_PumpEvents();
    set_fullscreen(window_really_has_its_size(window_));
    Uint32 wake_event = SDL_RegisterEvents(1);
    set_signal_wake_event(wake_event != static_cast<Uint32>(-1) ? wake_event : 0);
    SDL_StartTextInput();
    audio_open(real_now_us);
    return true;
}

void SdlBackend::close_display() {
    set_signal_wake_event(0);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::finish(int code, bool let_sound_finish) {
    audio_tone(program_now_us(), 0);
    if (window_) close_display();
    audio_close(let_sound_finish);
    SDL_Quit();
    restore_terminal();
    std::fflush(stdout);
    _exit(code);
}

void SdlBackend::take_signals() {
    if (quit_requested()) finish(0, false);
    if (take_break_request()) push_key(KEY_BREAK);
}

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: finish(0, false);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: needs_present_ = true; break;
            }
            break;
        case SDL_KEYDOWN: {
            KeyAction action = translate_key(e.key.keysym, pressed_key_);
            if (action.kind == KeyAction::PUSH) push_key(action.key);
            if (action.kind == KeyAction::TOGGLE_FULLSCREEN && !e.key.repeat) toggle_fullscreen();
            break;
        }
        case SDL_TEXTINPUT:
            for (KeyEntry key : translate_text(e.text.text, pressed_key_)) push_key(key);
            break;
        // A touch arrives as the left button too. With the renderer's logical
        // size set, SDL has already mapped the point through the window's
        // scaling and bars into the picture; on a bar it falls outside it.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) push_click(e.button.x, e.button.y);
            break;
        // Full screen hides the pointer for keyboard play; a moving mouse
        // wants to aim.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) SDL_ShowCursor(SDL_ENABLE);
            break;
    }
}

void SdlBackend::drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    take_signals();
}

void SdlBackend::upload_raster() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const Pixels& src = screen_raster().pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        palette_to_rgba(&src[y * SCREEN_WIDTH], SCREEN_WIDTH,
                        static_cast<std::uint8_t*>(pixels) + y * pitch);
    SDL_UnlockTexture(texture_);
}

// A present costs real time and CPU, so only a changed or damaged picture gets one.
void SdlBackend::present_if_changed() {
    std::uint32_t generation = screen_raster().generation;
    if (!uploaded_ || generation != shown_generation_) {
        upload_raster();
        uploaded_ = true;
        shown_generation_ = generation;
        needs_present_ = true;
    }
    if (!needs_present_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    needs_present_ = false;
}

void SdlBackend::toggle_fullscreen() { set_fullscreen(!fullscreen_); }

// Full screen where the window system grants it; else, and on request, a
// window of the largest whole multiple of 640 x 480 that fits.
void SdlBackend::set_fullscreen(bool on) {
    if (on) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_PumpEvents();
        on = window_really_has_its_size(window_);
    }
    fullscreen_ = on;
    if (!on) {
        SDL_SetWindowFullscreen(window_, 0);
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        SDL_GetDisplayUsableBounds(display, &usable);
        int scale = std::max(1, std::min(usable.w / SCREEN_WIDTH, usable.h / SCREEN_HEIGHT));
        SDL_SetWindowSize(window_, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    needs_present_ = true;
}

void SdlBackend::look_for_input(bool block) {
    if (!window_) {
        terminal_input(block);
        return;
    }
    drain_events();
    present_if_changed();
    while (block && queue_empty()) {
        SDL_Event e;
        if (SDL_WaitEvent(&e)) handle(e);
        drain_events();
        present_if_changed();
    }
}

void SdlBackend::delay(int ms) {
    std::int64_t deadline = program_now_us() + std::int64_t{std::max(ms, 0)} * 1000;
    if (!window_) {
        while (real_now_us() < deadline) {
            terminal_wait_until(deadline);
            take_signals();
        }
    } else {
        // The picture goes out first: its cost is part of the wait, not added to it.
        present_if_changed();
        for (;;) {
            std::int64_t left = deadline - real_now_us();
            if (left <= 0) break;
            if (left <= FINE_WAIT_US) {
                sleep_until_us(deadline);
                continue;
            }
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, static_cast<int>((left - FINE_WAIT_US / 2) / 1000))) {
                handle(e);
                drain_events();
                present_if_changed();
            }
        }
    }
    has_deadline_ = true;
    last_deadline_us_ = deadline;
}

void SdlBackend::console_line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::uint64_t SdlBackend::clock_seed() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

// Without a display the keys come from the terminal.
void SdlBackend::terminal_input(bool block) {
    for (;;) {
        take_signals();
        if (!queue_empty()) return;
        int key = read_terminal_key(block);
        if (key >= 0) {
            push_key(static_cast<KeyEntry>(key));
            return;
        }
        if (!block) return;
    }
}

SdlBackend the_backend;
}  // namespace

Backend& sdl_backend() { return the_backend; }
