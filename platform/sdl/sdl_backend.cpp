// SPDX-License-Identifier: MIT
#include "sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "cannot_run.h"
#include "console_output.h"
#include "monotonic_clock.h"
#include "platform/keyboard.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"
#include "platform/raster.h"
#include "sdl_audio.h"
#include "sdl_drivers.h"
#include "sdl_keys.h"
#include "sdl_present.h"
#include "sdl_wayland.h"
#include "sdl_window_check.h"
#include "signal_watch.h"
#include "terminal_input.h"
#include "x_errors.h"

namespace {
// A delay that begins this soon after the previous one ended continues the
// program's timeline from that deadline, so per-call overhead never adds up.
constexpr std::int64_t STRAIGHT_ON_US = 5'000;
// SDL's own waits are good to a millisecond; the rest is slept precisely.
constexpr std::int64_t FINE_WAIT_US = 2'000;

// The video drivers that put a picture in front of the player. SDL also has
// drivers that show nothing (offscreen, dummy, evdev, ...), and new ones come
// with new versions: any driver not named here counts as no display.
constexpr const char* VISIBLE_DRIVERS[] = {"x11", "wayland", "kmsdrm",
                                           "rpi", "vivante", "directfb"};

bool is_invisible_driver(const char* driver) {
    if (!driver) return true;
    for (const char* visible : VISIBLE_DRIVERS)
        if (!SDL_strcasecmp(driver, visible)) return false;
    return true;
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
    void take_fullscreen_toggles();
    void wait_for_event(int timeout_ms);
    void set_fullscreen(bool on);
    void terminal_input(bool block);

    SDL_Window* window_ = nullptr;
    Presenter presenter_;
    bool fullscreen_ = true;
    PressedKey pressed_key_;  // what becomes of the text the last key press types
    bool needs_present_ = true;
    // F11 and Alt+Enter pressed since the window last changed, as a parity:
    // two presses are none.
    bool toggle_pending_ = false;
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
    CrashGuard guard("the graphics library failed while opening the window (short of memory?)");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    choose_quiet_drivers();
    prefer_software_presentation();
    take_x_errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        debug_line("no video driver (%s)", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    debug_line("video driver %s", driver ? driver : "(none)");
    // SDL falls back to drivers that show nothing; a game nobody sees has failed.
    if (is_invisible_driver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window_ = SDL_CreateWindow(
        "Lumbo 4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREEN_WIDTH, SCREEN_HEIGHT,
        SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_ || !presenter_.open(window_)) {
        debug_line("no window (%s)", SDL_GetError());
        close_display();
        return false;
    }
    debug_line("renderer %s", presenter_.renderer_name());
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
    presenter_.close();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::finish(int code, bool let_sound_finish) {
    audio_tone(program_now_us(), 0);
    if (window_) close_display();
    audio_close(let_sound_finish);
    SDL_Quit();
    restore_terminal();
    _exit(code);
}

void SdlBackend::take_signals() {
    if (quit_requested() || window_destroyed()) finish(0, false);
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
            if (action.kind == KeyAction::TOGGLE_FULLSCREEN && !e.key.repeat)
                toggle_pending_ = !toggle_pending_;
            break;
        }
        case SDL_TEXTINPUT:
            for (KeyEntry key : translate_text(e.text.text, pressed_key_)) push_key(key);
            break;
        // A touch arrives as the left button too; on a bar it leads nowhere.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                int x = 0, y = 0;
                if (presenter_.picture_point(window_, e.button.x, e.button.y, x, y))
                    push_click(x, y);
            }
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
    take_fullscreen_toggles();
    audio_idle(real_now_us());
}

// Once every key that came in has been read: a storm of presses costs one
// change of the window at most, and a close or a signal in the storm wins.
void SdlBackend::take_fullscreen_toggles() {
    if (!toggle_pending_) return;
    toggle_pending_ = false;
    set_fullscreen(!fullscreen_);
    take_signals();
}

// Waits for an event, at most `timeout_ms` (-1: for ever), and no longer
// than until the sound device may close.
void SdlBackend::wait_for_event(int timeout_ms) {
    std::int64_t audio_due = audio_idle_due_us();
    if (audio_due != std::numeric_limits<std::int64_t>::max()) {
        std::int64_t until_audio =
            std::max<std::int64_t>(0, (audio_due - real_now_us()) / 1000 + 1);
        if (timeout_ms < 0 || until_audio < timeout_ms) timeout_ms = static_cast<int>(until_audio);
    }
    SDL_Event e;
    if (timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms)) handle(e);
    drain_events();
    present_if_changed();
}

void SdlBackend::present_if_changed() {
    presenter_.present(needs_present_);
    needs_present_ = false;
}

// Full screen where the window system grants it; else, and on request, a
// window of the largest whole multiple of 640 x 480 that fits.
void SdlBackend::set_fullscreen(bool on) {
    if (on && !window_manager_running(window_)) on = false;
    if (on) {
        set_wayland_decorations(window_, Decorations::HIDDEN);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_PumpEvents();
        on = window_really_has_its_size(window_);
    }
    fullscreen_ = on;
    if (!on) {
        SDL_SetWindowFullscreen(window_, 0);
        set_wayland_decorations(window_, Decorations::SHOWN);
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        SDL_GetDisplayUsableBounds(display, &usable);
        const int scale = plan_picture_scale(usable.w, usable.h).whole;
        int width = 0, height = 0;
        real_window_size(window_, &width, &height);
        // SDL waits for the window manager after a resize; none is needed.
        if (width != SCREEN_WIDTH * scale || height != SCREEN_HEIGHT * scale)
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
    while (block && queue_empty()) wait_for_event(-1);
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
            wait_for_event(static_cast<int>((left - FINE_WAIT_US / 2) / 1000));
        }
    }
    has_deadline_ = true;
    last_deadline_us_ = deadline;
}

void SdlBackend::console_line(std::string_view text) {
    write_without_blocking(STDOUT_FILENO, text);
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
