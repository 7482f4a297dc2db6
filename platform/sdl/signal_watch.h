// SPDX-License-Identifier: MIT
// SIGINT (the terminal's Ctrl+C, a break) and SIGTERM, SIGQUIT and SIGHUP
// (quit now), taken by a watcher thread instead of a handler, so that waking
// the event loop may use calls that are not async-signal-safe.
#pragma once

#include <cstdint>

// Call first thing in main, before any thread exists: the signals are
// blocked in every thread and taken by the one watcher. Throws
// std::system_error when the watcher thread cannot start.
void watch_signals();

bool quit_requested();
// True once for every SIGINT.
bool take_break_request();

// Readable after a signal; for waits that have no SDL event queue.
int signal_wake_fd();
void drain_signal_wake();

// The SDL event pushed after a signal, so SDL_WaitEvent wakes; 0 for none.
void set_signal_wake_event(std::uint32_t sdl_event_type);
