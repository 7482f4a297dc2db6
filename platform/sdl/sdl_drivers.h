// SPDX-License-Identifier: MIT
// Which SDL drivers the game tries, and what it says about them.
//
// The game's console is its own: libraries that would print to the terminal
// while a driver is tried that cannot work are left out of SDL's list, and
// what was chosen is told only when LUMBO4_DEBUG is set.
#pragma once

// Sets SDL's video and audio driver lists at default priority (the user's
// SDL_VIDEODRIVER and SDL_AUDIODRIVER still win), before SDL starts them.
// In a Wayland session (WAYLAND_DISPLAY set) the Wayland driver comes
// first, then SDL's own order.
void choose_quiet_drivers();

// True when LUMBO4_DEBUG is set (to anything but empty).
bool debug_wanted();
// A "lumbo4: ..." line on standard error, only when debug_wanted().
void debug_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
