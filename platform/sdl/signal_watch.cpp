// SPDX-License-Identifier: MIT
#include "signal_watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
// SIGINT is a break; the others end the game as the close button does (the
// terminal's Ctrl+\, a hang-up, a plain kill), the terminal put back first.
constexpr int WATCHED[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

std::atomic<bool> break_requested{false}, quit{false};
int wake_pipe[2] = {-1, -1};
std::mutex wake_mutex;
std::uint32_t wake_event = 0;

void wake_event_loop() {
    if (wake_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t r = write(wake_pipe[1], "!", 1);
    }
    std::lock_guard lock(wake_mutex);
    if (wake_event != 0) {
        SDL_Event e{};
        e.type = wake_event;
        SDL_PushEvent(&e);
    }
}
}  // namespace

void watch_signals() {
    // A console nobody reads any more must not kill the game: the write
    // fails instead, and the game ends with its own exit code.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    for (int sig : WATCHED) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    std::thread watcher;
    try {
        watcher = std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0) continue;
                if (sig == SIGINT)
                    break_requested = true;
                else
                    quit = true;
                wake_event_loop();
            }
        });
    } catch (...) {
        // Nobody would take the signals: give them back their default actions.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "cannot start the signal watcher");
    }
    watcher.detach();
}

bool quit_requested() { return quit; }

bool take_break_request() { return break_requested.exchange(false); }

int signal_wake_fd() { return wake_pipe[0]; }

void drain_signal_wake() {
    char sink[64];
    while (wake_pipe[0] >= 0 && read(wake_pipe[0], sink, sizeof sink) > 0) {}
}

void set_signal_wake_event(std::uint32_t sdl_event_type) {
    std::lock_guard lock(wake_mutex);
    wake_event = sdl_event_type;
}
