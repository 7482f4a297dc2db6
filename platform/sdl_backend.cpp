/*
 * Runs the game in an SDL window, or on the terminal when no window is open, and supplies its
 * clock, tones and exit. Keys from both sources go through push_key into one queue, and the window
 * is redrawn when the raster's generation changes. A watcher thread turns SIGINT and SIGTERM into
 * two atomic flags and wakes the game's thread, which acts on them in take_signals. watch_signals
 * has to run before other threads start, since they inherit the signal mask it sets.
 */
#include "sdl_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "cp437.h"
#include "keyboard.h"
#include "raster.h"
#include "sdl_audio.h"
#include "sdl_keys.h"

namespace {
constexpr std::int64_t MICROS = 1'000'000;
// A delay that begins this soon after the previous one ended continues the
// program's timeline from that deadline, so per-call overhead never adds up.
constexpr std::int64_t STRAIGHT_ON_US = 5'000;
// SDL's own waits are good to a millisecond; the rest is slept precisely.
constexpr std::int64_t FINE_WAIT_US = 2'000;

// Taken during static initialisation; the times in microseconds below count from this moment.
const timespec monotonic_start = [] {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}();

std::int64_t real_now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    // The nanosecond difference may be negative and the sum is still right: from 5.9 s to 7.1 s is
    // 2000000 - 800000 = 1200000 us.
    return (t.tv_sec - monotonic_start.tv_sec) * MICROS + (t.tv_nsec - monotonic_start.tv_nsec) / 1000;
}

void sleep_until_us(std::int64_t deadline) {
    // The sum can pass one second, and the carry goes into tv_sec: a start at 5.9 s and a deadline
    // of 1200000 us give 1100000000 ns, hence 7 s and 100000000 ns.
    std::int64_t ns = monotonic_start.tv_nsec + (deadline % MICROS) * 1000;
    timespec t{monotonic_start.tv_sec + static_cast<time_t>(deadline / MICROS + ns / 1'000'000'000),
               static_cast<long>(ns % 1'000'000'000)};
    // The time is absolute, so going back to sleep after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// Signals are taken by a watcher thread, not a handler, so waking the
// event loop may use SDL_PushEvent (thread-safe, but not async-signal-safe).
// The pipe wakes the terminal wait, which has no SDL queue.
std::atomic<bool> break_requested{false}, quit_requested{false};
// With -1 in place of a pipe, poll passes over the entry and the waits run on their timeouts
// alone.
int wake_pipe[2] = {-1, -1};
// Guards sdl_events_up and wake_event, which the watcher thread reads while the game's thread
// opens or closes the display.
std::mutex wake_mutex;
bool sdl_events_up = false;
Uint32 wake_event = 0;

void wake_event_loop() {
    if (wake_pipe[1] >= 0) {
        // A full pipe loses nothing: the bytes already in it wake the reader, and the flags carry
        // what happened.
        [[maybe_unused]] ssize_t r = write(wake_pipe[1], "!", 1);
    }
    // Held during the push as well, so close_display cannot shut SDL's video down in the middle of
    // it.
    std::lock_guard lock(wake_mutex);
    if (sdl_events_up) {
        SDL_Event e{};
        e.type = wake_event;
        SDL_PushEvent(&e);
    }
}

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
    void terminal_input(bool block);
    void terminal_wait_until(std::int64_t deadline);
    void restore_terminal();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Starts true to agree with the full-screen flag given to SDL_CreateWindow.
    bool fullscreen_ = true;
    bool needs_present_ = true;
    std::uint32_t shown_generation_ = 0;
    bool uploaded_ = false;
    bool has_deadline_ = false;
    std::int64_t last_deadline_us_ = 0;
    bool terminal_raw_ = false;
    termios saved_terminal_{};
};

// The time as the game's program sees it. After a delay due at 100000 us, a call at 103000 still
// gets 100000, so a following 50 ms delay ends at 150000 and not 153000. At 106000 the gap is over
// 5 ms and the real time counts.
std::int64_t SdlBackend::program_now_us() const {
    std::int64_t now = real_now_us();
    if (has_deadline_ && now >= last_deadline_us_ && now - last_deadline_us_ <= STRAIGHT_ON_US)
        return last_deadline_us_;
    return now;
}

bool SdlBackend::open_display() {
    // Has to come before SDL starts, or SDL would install its own handlers for SIGINT and SIGTERM.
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
    window_ = SDL_CreateWindow("Lumbo 4", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               SCREEN_WIDTH, SCREEN_HEIGHT,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE |
                                   SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
    // Each object is made only if the one before it exists, so this one test catches a failure of
    // any of the three; close_display copes with those that are null.
    if (!texture_) {
        close_display();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_RenderSetLogicalSize(renderer_, SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_ShowCursor(SDL_DISABLE);
    {
        std::lock_guard lock(wake_mutex);
        wake_event = SDL_RegisterEvents(1);
        // SDL_RegisterEvents gives -1 when it has no event numbers left; no wake event is pushed
        // then.
        sdl_events_up = wake_event != static_cast<Uint32>(-1);
    }
    SDL_StartTextInput();
    // The sound gets the real clock, while tone passes program time; both count from
    // monotonic_start, so they can be compared.
    audio_open(real_now_us);
    return true;
}

void SdlBackend::close_display() {
    {
        std::lock_guard lock(wake_mutex);
        // Cleared under the lock before anything is torn down, so the watcher pushes no more
        // events.
        sdl_events_up = false;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window goes before the sound is closed, so it does not linger while a last tone plays out.
// _exit runs no destructors and flushes no streams, hence the explicit fflush and terminal
// restore.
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
    // Quit goes before a break. Several SIGINTs that arrive before this runs make a single
    // KEY_BREAK.
    if (quit_requested) finish(0, false);
    if (break_requested.exchange(false)) push_key(KEY_BREAK);
}

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // No break is needed, as finish does not return.
        finish(0, false);
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The picture has not changed, so the texture is drawn again without a new upload.
            needs_present_ = true;
            break;
        }
        break;
    case SDL_KEYDOWN: {
        KeyAction action = translate_key(e.key.keysym);
        if (action.kind == KeyAction::PUSH) push_key(action.key);
        // Key repeats are ignored, or holding the key would flip the window back and forth.
        if (action.kind == KeyAction::TOGGLE_FULLSCREEN && !e.key.repeat) toggle_fullscreen();
        break;
    }
    case SDL_TEXTINPUT:
        // The cast keeps codes above 127 positive: byte 0x82 arrives as 130, not -126.
        for (char c : utf8_to_cp437(e.text.text)) push_key(static_cast<unsigned char>(c));
        break;
    }
}

void SdlBackend::drain_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // The watcher's wake event matches no case in handle; its work is to end the wait so that this
    // call is reached.
    take_signals();
}

void SdlBackend::upload_raster() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const Pixels& src = screen_raster().pixels;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        // The pitch is in bytes and may be more than four times the width, so each row is found
        // from it.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* in = &src[y * SCREEN_WIDTH];
        // The mask keeps the index within 16 colours, and the top byte makes the pixel opaque.
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = 0xFF000000u | PALETTE_RGB[in[x] & 15];
    }
    SDL_UnlockTexture(texture_);
}

// A present costs real time and CPU, so only a changed or damaged picture gets one.
void SdlBackend::present_if_changed() {
    std::uint32_t generation = screen_raster().generation;
    // uploaded_ forces the first upload, even if the raster's generation is still equal to the
    // initial 0.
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

void SdlBackend::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        // Filled in beforehand, so that a failed query leads to a scale of 1.
        SDL_Rect usable{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        SDL_GetDisplayUsableBounds(display, &usable);
        // For a 640 x 480 screen and a usable area of 1920 x 1040 this is min(3, 2) = 2, a window
        // of 1280 x 960. A smaller area still gets 1.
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
    // An event that yields no key, such as a resize, is handled and drawn, and the wait goes on.
    while (block && queue_empty()) {
        SDL_Event e;
        if (SDL_WaitEvent(&e)) handle(e);
        drain_events();
        present_if_changed();
    }
}

void SdlBackend::delay(int ms) {
    // Counted from program time, so a run of delays keeps its total length. A negative ms counts
    // as 0.
    std::int64_t deadline = program_now_us() + std::int64_t{std::max(ms, 0)} * 1000;
    if (!window_) {
        terminal_wait_until(deadline);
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
            // Stops about 1 ms short for the precise sleep: 10000 us left waits 9 ms. More than
            // 2000 us is left here, so the timeout is at least 1 ms.
            if (SDL_WaitEventTimeout(&e, static_cast<int>((left - FINE_WAIT_US / 2) / 1000))) {
                handle(e);
                drain_events();
                present_if_changed();
            }
        }
    }
    // Lets program_now_us carry on from the deadline rather than from the slightly later real
    // time.
    has_deadline_ = true;
    last_deadline_us_ = deadline;
}

void SdlBackend::console_line(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::uint64_t SdlBackend::clock_seed() {
    // The wall clock differs from run to run, whereas real_now_us starts near 0 in each.
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

void SdlBackend::restore_terminal() {
    if (!terminal_raw_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal_);
    terminal_raw_ = false;
}

// Without a display the keys come from the terminal: one key press, not a
// line, when it is a terminal; one byte otherwise, the end of input counting
// as a key so that nothing waits forever.
void SdlBackend::terminal_input(bool block) {
    take_signals();
    // Keys already queued, a break included, are used up before the terminal is touched.
    if (!queue_empty()) return;
    if (block && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_terminal_) == 0) {
        termios raw = saved_terminal_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl+C is a break
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminal_raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, block ? -1 : 0);
        // An interrupted poll leaves no events and a blocking call tries again; any other failure
        // is treated as input, so the loop cannot spin on it.
        if (ready < 0 && errno != EINTR) fds[0].revents = POLLERR;
        if (fds[1].revents & POLLIN) {
            char sink[64];
            // Ends when the pipe is empty only because it was opened with O_NONBLOCK.
            while (read(wake_pipe[0], sink, sizeof sink) > 0) {
            }
        }
        take_signals();
        // A break that has just been queued ends the wait; a byte typed meanwhile stays unread for
        // the next call.
        if (!queue_empty()) break;
        if (fds[0].revents) {
            unsigned char byte = 0;
            // The end of input or a failed read counts as 13, the Enter key.
            push_key(read(STDIN_FILENO, &byte, 1) == 1 ? byte : 13);
            break;
        }
        if (!block) break;
    }
    restore_terminal();
}

void SdlBackend::terminal_wait_until(std::int64_t deadline) {
    for (std::int64_t left; (left = deadline - real_now_us()) > 0;) {
        if (left <= FINE_WAIT_US) {
            sleep_until_us(deadline);
            break;
        }
        pollfd fd{wake_pipe[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>((left - FINE_WAIT_US / 2) / 1000)) > 0) {
            char sink[64];
            while (read(wake_pipe[0], sink, sizeof sink) > 0) {
            }
        }
        // A quit ends the game in the middle of the delay; a break is only queued, and the wait
        // runs on to the deadline.
        take_signals();
    }
}

SdlBackend the_backend;
}  // namespace

Backend& sdl_backend() { return the_backend; }

void watch_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Blocked before the watcher is created, so it inherits the mask; sigwait needs its signals
    // blocked, or their default action could end the process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    std::thread([set] {
        for (;;) {
            int sig = 0;
            if (sigwait(&set, &sig) != 0) continue;
            // The flag is set before the wake-up, so that whoever wakes finds it.
            if (sig == SIGINT) break_requested = true;
            else quit_requested = true;
            wake_event_loop();
        }
    }).detach();
}
