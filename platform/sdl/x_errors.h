// SPDX-License-Identifier: MIT
// Errors from the X server, taken by the game instead of Xlib's default,
// which prints a report and ends the process with exit code 1.
#pragma once

// The exit code when the X server goes away under the game (it was killed,
// or the connection to it broke).
inline constexpr int DISPLAY_LOST = 3;

// Call before the display is opened. From then on a failed request is no
// longer fatal: the SDL call that made it fails or carries on, and a window
// destroyed from outside (BadWindow) is noted for window_destroyed(). A lost
// connection to the X server ends the game with "lumbo4: display lost: ..."
// on standard error, the terminal put back, and exit code DISPLAY_LOST.
void take_x_errors();

// True once the X server said the game's window no longer exists: for the
// player that is the same as pressing its close button.
bool window_destroyed();
