// SPDX-License-Identifier: MIT
#include "sdl_backend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "cannot_run.h"
#include "console_output.h"
#include "desktop_names.h"
#include "monotonic_clock.h"
#include "platform/keyboard.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"
#include "platform/raster.h"
#include "platform/sinks.h"
#include "platform/timeline.h"
#include "pointer_hiding.h"
#include "run_options.h"
#include "screenshot.h"
#include "sdl_audio.h"
#include "sdl_drivers.h"
#include "sdl_gamepad.h"
#include "sdl_keys.h"
#include "sdl_present.h"
#include "sdl_wayland.h"
#include "sdl_window_check.h"
#include "settings.h"
#include "signal_watch.h"
#include "speech_dispatcher.h"
#include "terminal_input.h"
#include "volume_curve.h"
#include "x_errors.h"

namespace {
// SDL's own waits are good to a millisecond; the rest is slept precisely.
constexpr std::int64_t FINE_WAIT_US = 2'000;
// A window manager may grant full screen well after SDL stops waiting for
// it; until then the game looks again this often, and after this long it
// settles for the window.
constexpr int FULLSCREEN_LOOK_MS = 20;
constexpr std::int64_t FULLSCREEN_GRANT_WAIT_US = 1'000'000;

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
    void tone(int hz) override;
    void console_line(std::string_view text) override;
    [[noreturn]] void exit(int code) override { finish(code, true); }
    std::uint64_t clock_seed() override;
    Voice* voice() override { return speech_.started() ? &speech_ : nullptr; }
    void enable_speech() { speech_.start(); }
    void use(const RunOptions& options);
    const Settings& settings() const { return settings_.run(); }

private:
    std::int64_t program_now_us() const;
    [[noreturn]] void finish(int code, bool let_sound_finish);
    void take_signals();
    void handle(const SDL_Event& e);
    void drain_events();
    void present_if_changed();
    void take_fullscreen_toggles();
    void take_late_fullscreen();
    void wait_for_event(int timeout_ms);
    void set_fullscreen(bool on);
    void terminal_input(bool block);
    void save_picture();
    void window_resized(int width, int height);
    void take_pointer_rest();

    SDL_Window* window_ = nullptr;
    Presenter presenter_;
    SpeechDispatcher speech_;
    SdlGamepads gamepads_;
    bool fullscreen_ = true;
    PressedKey pressed_key_;  // what becomes of the text the last key press types
    bool needs_present_ = true;
    // F11 and Alt+Enter pressed since the window last changed, as a parity:
    // two presses are none.
    bool toggle_pending_ = false;
    ProgramTimeline timeline_;
    // Full screen asked for and not granted yet: wait for it until then; 0: not waiting.
    std::int64_t fullscreen_asked_until_us_ = 0;
    Language language_ = Language::ENGLISH;
    int asked_scale_ = 0;  // --scale N
    PlayerSettings settings_;
    // Until then a new window size is the game's own doing, not the player's.
    std::int64_t settling_until_us_ = 0;
    PointerHiding pointer_;
};

// The window system answers a change of the window with a few sizes of its
// own (the size before full screen, then the one asked for) within this time.
constexpr std::int64_t SETTLE_US = 1'000'000;

void SdlBackend::use(const RunOptions& options) {
    language_ = message_language_from_environment();
    asked_scale_ = options.scale;
    settings_.start(settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), options,
                    language_);
}

std::int64_t SdlBackend::program_now_us() const { return timeline_.now_us(real_now_us()); }

void SdlBackend::tone(int hz) {
    // The device opens first: its open time must not stretch the tone.
    audio_prepare(hz);
    const std::int64_t at = program_now_us();
    audio_tone(at, hz);
    timeline_.went_on_from(at, real_now_us());
}

bool SdlBackend::open_display() {
    CrashGuard guard("the graphics library failed while opening the window (short of memory?)");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    name_the_program_for_the_desktop();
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
    SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int most = plan_picture_scale(usable.w, usable.h).whole;
    if (asked_scale_ > most) {
        write_without_blocking(STDERR_FILENO, scale_refused_line(asked_scale_, most, language_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        finish(BAD_USAGE, false);
    }
    const bool fullscreen = settings_.run().fullscreen;
    window_ = SDL_CreateWindow("Lumbo 4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               SCREEN_WIDTH, SCREEN_HEIGHT,
                               (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_ || !presenter_.open(window_)) {
        debug_line("no window (%s)", SDL_GetError());
        close_display();
        return false;
    }
    debug_line("renderer %s", presenter_.renderer_name());
    SDL_PumpEvents();
    set_fullscreen(fullscreen);
    Uint32 wake_event = SDL_RegisterEvents(1);
    set_signal_wake_event(wake_event != static_cast<Uint32>(-1) ? wake_event : 0);
    SDL_StartTextInput();
    // Muted, the game opens no sound device at all.
    const Settings& run = settings_.run();
    if (!run.mute && run.volume > 0) {
        audio_set_amplitude(amplitude_for_volume(run.volume));
        audio_open(real_now_us);
    }
    gamepads_.open();
    return true;
}

void SdlBackend::close_display() {
    set_signal_wake_event(0);
    gamepads_.close();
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
    if (gamepads_.handle(e, real_now_us() / 1000)) return;
    switch (e.type) {
        case SDL_QUIT: finish(0, false);
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: needs_present_ = true; break;
                case SDL_WINDOWEVENT_RESIZED: window_resized(e.window.data1, e.window.data2); break;
            }
            break;
        case SDL_KEYDOWN: {
            KeyAction action = translate_key(e.key.keysym, pressed_key_);
            if (action.kind == KeyAction::PUSH) push_key(action.key);
            if (action.kind == KeyAction::TOGGLE_FULLSCREEN && !e.key.repeat)
                toggle_pending_ = !toggle_pending_;
            if (action.kind == KeyAction::READ_SCREEN && !e.key.repeat) ask_for_reading();
            if (action.kind == KeyAction::SAVE_PICTURE && !e.key.repeat) save_picture();
            if (fullscreen_ && pointer_.shown()) {
                pointer_.key_pressed();
                SDL_ShowCursor(SDL_DISABLE);
            }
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
            if (e.motion.which != SDL_TOUCH_MOUSEID && fullscreen_) {
                pointer_.moved(real_now_us());
                SDL_ShowCursor(SDL_ENABLE);
            }
            break;
    }
}

void SdlBackend::drain_events() {
    gamepads_.update(real_now_us() / 1000);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    take_signals();
    take_fullscreen_toggles();
    take_late_fullscreen();
    take_pointer_rest();
    audio_idle(real_now_us());
}

// Once every key that came in has been read: a storm of presses costs one
// change of the window at most, and a close or a signal in the storm wins.
void SdlBackend::take_fullscreen_toggles() {
    if (!toggle_pending_) return;
    toggle_pending_ = false;
    set_fullscreen(!fullscreen_);
    settings_.fullscreen_chosen(fullscreen_);
    take_signals();
}

void SdlBackend::take_pointer_rest() {
    if (!pointer_.rest_over(real_now_us())) return;
    pointer_.hide();
    if (fullscreen_) SDL_ShowCursor(SDL_DISABLE);
}

// The picture the game has drawn, as the replay's shot: token writes it.
void SdlBackend::save_picture() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string line;
    const bool saved =
        ::save_picture(screen_raster().pixels, pictures_folder(), local, language_, line);
    write_without_blocking(saved ? STDOUT_FILENO : STDERR_FILENO, line);
}

void SdlBackend::window_resized(int width, int height) {
    if (fullscreen_ || real_now_us() < settling_until_us_) return;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
    settings_.window_resized(width, height);
}

void SdlBackend::take_late_fullscreen() {
    if (!fullscreen_asked_until_us_) return;
    if (window_really_has_its_size(window_)) {
        fullscreen_asked_until_us_ = 0;
        needs_present_ = true;
    } else if (real_now_us() >= fullscreen_asked_until_us_) {
        set_fullscreen(false);
    }
}

namespace {
// The shorter of two waits in milliseconds, -1 meaning for ever.
int sooner(int timeout_ms, std::int64_t limit_ms) {
    if (limit_ms < 0 || (timeout_ms >= 0 && timeout_ms <= limit_ms)) return timeout_ms;
    return static_cast<int>(limit_ms);
}

// Milliseconds until `due_us` on the real clock, rounded up past it.
std::int64_t ms_until(std::int64_t due_us) {
    return std::max<std::int64_t>(0, (due_us - real_now_us()) / 1000 + 1);
}
}  // namespace

// Waits for an event, at most `timeout_ms` (-1: for ever), no longer than
// until the sound device may close, a resting pointer is to go or the pads
// are to be read, and while full screen is awaited no longer than
// FULLSCREEN_LOOK_MS.
void SdlBackend::wait_for_event(int timeout_ms) {
    if (const std::int64_t due = audio_idle_due_us();
        due != std::numeric_limits<std::int64_t>::max())
        timeout_ms = sooner(timeout_ms, ms_until(due));
    if (fullscreen_asked_until_us_) timeout_ms = sooner(timeout_ms, FULLSCREEN_LOOK_MS);
    // A resting pointer goes at its time, also while the game waits for a key.
    if (pointer_.due_us() != PointerHiding::NEVER)
        timeout_ms = sooner(timeout_ms, ms_until(pointer_.due_us()));
    timeout_ms = sooner(timeout_ms, gamepads_.wait_limit_ms(real_now_us() / 1000));
    SDL_Event e;
    if (timeout_ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeout_ms)) handle(e);
    drain_events();
    present_if_changed();
}

void SdlBackend::present_if_changed() {
    presenter_.present(needs_present_);
    needs_present_ = false;
}

// Full screen where the window system grants it, at once or within
// FULLSCREEN_GRANT_WAIT_US; else, and on request, a window of the size the
// run's settings give where it fits, or of the largest whole multiple of
// 640 x 480 that does.
void SdlBackend::set_fullscreen(bool on) {
    fullscreen_asked_until_us_ = 0;
    if (on && !window_manager_running(window_)) on = false;
    if (on) {
        set_wayland_decorations(window_, Decorations::HIDDEN);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_PumpEvents();
        if (!window_really_has_its_size(window_))
            fullscreen_asked_until_us_ = real_now_us() + FULLSCREEN_GRANT_WAIT_US;
    }
    fullscreen_ = on;
    if (!on) {
        SDL_SetWindowFullscreen(window_, 0);
        set_wayland_decorations(window_, Decorations::SHOWN);
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        SDL_GetDisplayUsableBounds(display, &usable);
        int width = 0, height = 0;
        settings_.windowed_size(usable.w, usable.h, width, height);
        int real_width = 0, real_height = 0, sdl_width = 0, sdl_height = 0;
        real_window_size(window_, &real_width, &real_height);
        SDL_GetWindowSize(window_, &sdl_width, &sdl_height);
        // SDL waits for the window manager after a resize, so none is asked
        // for when nothing would change. Without a window manager SDL still
        // believes in the full screen it asked for, though the window never
        // got it: the picture would be planned for the screen's size.
        if (real_width != width || real_height != height || sdl_width != width ||
            sdl_height != height)
            SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    pointer_.hide();
    settling_until_us_ = real_now_us() + SETTLE_US;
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
    timeline_.went_on_from(deadline, real_now_us());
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

void enable_speech() { the_backend.enable_speech(); }

void use_run_options(const RunOptions& options) { the_backend.use(options); }

const Settings& run_settings() { return the_backend.settings(); }
