// SPDX-License-Identifier: MIT
// The pad's focus in the window: a frame drawn over the fitted picture,
// after scaling, so the raster and every screenshot of it stay the game's.
#pragma once

#include <SDL.h>

#include "platform/gamepad.h"
#include "platform/picture_scale.h"

// The frame as the window shows it now, or none.
struct WindowFocus {
    bool shown = false;
    FocusFrame frame;
    bool operator==(const WindowFocus&) const = default;
};

// The focus to show over a picture fitted as `plan`.
WindowFocus window_focus(const PictureScale& plan);
void draw_window_focus(SDL_Renderer* renderer, const WindowFocus& focus);
