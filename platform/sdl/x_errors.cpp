// SPDX-License-Identifier: MIT
#include "x_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "console_output.h"
#include "terminal_input.h"

namespace {
// Once set it stays set.
std::atomic<bool> destroyed{false};

// Xlib ignores the value returned. Errors of other kinds are dropped, and the program runs on.
int note_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) destroyed = true;
    return 0;
}

// Xlib ends the process once this returns, so it never does.
[[noreturn]] int display_lost(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    write_without_blocking(STDERR_FILENO, std::string("lumbo4: display lost: the X server of ") +
                                              (name ? name : "the display") +
                                              " closed the connection");
    restore_terminal();
    // Leaves without running exit handlers or static destructors, which could try to use the dead
    // connection; the terminal therefore has to be restored before this.
    _exit(DISPLAY_LOST);
}
}  // namespace

void take_x_errors() {
    XSetErrorHandler(note_error);
    XSetIOErrorHandler(display_lost);
}

bool window_destroyed() { return destroyed; }
