// SPDX-License-Identifier: MIT
// Lines for the console (standard output) and for error messages (standard
// error) that can never stop the game: whatever reads the stream may be
// slow, stopped, gone or a full pipe, and the window, the close button and
// the signals must keep working all the same.
#pragma once

#include <string_view>

// Writes text and a newline to fd only as far as it fits right now; the
// rest is dropped. A reader that went away is no error (watch_signals ignores SIGPIPE).
void write_without_blocking(int fd, std::string_view text);
