// SPDX-License-Identifier: MIT
#include "sdl_focus_frame.h"

// Maps the focused box, if there is one, through the picture's scale to a frame, which is then
// drawn as four filled bars.
WindowFocus window_focus(const PictureScale& plan) {
    WindowFocus focus;
    ClickBox box{};
    if (!focused_box(box)) return focus;
    focus.shown = true;
    focus.frame = focus_frame(plan, box);
    return focus;
}

void draw_window_focus(SDL_Renderer* renderer, const WindowFocus& focus) {
    if (!focus.shown) return;
    const FocusFrame& f = focus.frame;
    // The bars lie inside the frame's bounds: with x 10, width 100 and thickness 4, the right one
    // covers 106 to 109.
    const SDL_Rect bars[] = {{f.x, f.y, f.width, f.thickness},
                             {f.x, f.y + f.height - f.thickness, f.width, f.thickness},
                             {f.x, f.y, f.thickness, f.height},
                             {f.x + f.width - f.thickness, f.y, f.thickness, f.height}};
    // This draw colour stays set on the renderer afterwards.
    SDL_SetRenderDrawColor(renderer, FOCUS_FRAME_RGB >> 16 & 0xFF, FOCUS_FRAME_RGB >> 8 & 0xFF,
                           FOCUS_FRAME_RGB & 0xFF, 255);
    SDL_RenderFillRects(renderer, bars, 4);
}
