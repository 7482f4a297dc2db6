// SPDX-License-Identifier: MIT
// Whether a full-screen window really covers what SDL believes it does.
#pragma once

#include <SDL.h>

// False when the window system left the window smaller than SDL's idea of
// it, as X11 does without a window manager to grant full screen: the picture
// would then be cut off. On Wayland, after a request for full screen, the
// compositor's answer.
bool window_really_has_its_size(SDL_Window* window);
// The window's size as the window system has it (SDL's idea of it where
// the window system cannot be asked).
void real_window_size(SDL_Window* window, int* width, int* height);
// False when X11 has no window manager (none announces itself on the root
// window): full screen cannot be granted, and asking SDL for it would only
// wait for an answer that never comes. True on other window systems: a
// Wayland compositor is always there to answer (window_really_has_its_size).
bool window_manager_running(SDL_Window* window);
