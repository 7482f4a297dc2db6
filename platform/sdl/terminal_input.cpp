// SPDX-License-Identifier: MIT
#include "terminal_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "monotonic_clock.h"
#include "signal_watch.h"

namespace {
// poll is good to a millisecond; the rest is slept precisely.
constexpr std::int64_t FINE_WAIT_US = 2'000;

// True only while the terminal is in the changed mode, which is when saved_terminal holds what
// must be put back.
bool terminal_raw = false;
termios saved_terminal{};
}  // namespace

void restore_terminal() {
    if (!terminal_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_raw = false;
}

// The mode is changed only for a blocking read and restored before returning.
int read_terminal_key(bool block) {
    if (block && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_terminal) == 0) {
        termios raw = saved_terminal;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // ISIG stays: Ctrl+C is a break
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminal_raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    }
    int key = -1;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
    int ready = poll(fds, 2, block ? -1 : 0);
    // An interrupted poll leaves no events, so -1 is returned. Any other failure is treated as
    // input, and the read below decides.
    if (ready < 0 && errno != EINTR) fds[0].revents = POLLERR;
    // A signal goes before a key: the byte stays unread for the next call.
    if (fds[1].revents & POLLIN) {
        drain_signal_wake();
    } else if (fds[0].revents) {
        unsigned char byte = 0;
        key = read(STDIN_FILENO, &byte, 1) == 1 ? byte : 13;
    }
    restore_terminal();
    return key;
}

void terminal_wait_until(std::int64_t deadline) {
    for (std::int64_t left; (left = deadline - real_now_us()) > 0;) {
        if (left <= FINE_WAIT_US) {
            sleep_until_us(deadline);
            return;
        }
        pollfd fd{signal_wake_fd(), POLLIN, 0};
        // With 10000 us left this polls for 9 ms and leaves about 1 ms to the precise sleep.
        if (poll(&fd, 1, static_cast<int>((left - FINE_WAIT_US / 2) / 1000)) > 0) {
            drain_signal_wake();
            return;
        }
    }
}
