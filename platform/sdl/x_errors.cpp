// SPDX-License-Identifier: MIT
#include "x_errors.h"

#include <X11/Xlib.h>

#include <atomic>

namespace {
std::atomic<bool> destroyed{false};

int note_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) destroyed = true;
    return 0;
}
}  // namespace

void take_x_errors() { XSetErrorHandler(note_error); }

bool window_destroyed() { return destroyed; }
