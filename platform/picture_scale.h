// SPDX-License-Identifier: MIT
// How the 640 x 480 picture is fitted into an output of any size, the same
// for the window and the browser: first the largest whole multiple with
// sharp square pixels, then a smooth fit of the rest, so that every picture
// pixel covers the same width on the output within one pixel of blending.
#pragma once

#include "platform/raster.h"

struct PictureScale {
    // The whole multiple the picture is first enlarged by, nearest-neighbour
    // (at least 1: below 1 x the picture is only shrunk, smoothly).
    int whole = 1;
    // Where the picture lands: the largest 4:3 rectangle that fits the
    // output, centred (letterbox or pillarbox bars around it).
    int x = 0, y = 0, width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
    // True when the rectangle is exactly whole x 640 by whole x 480, so no
    // smoothing is needed and every output pixel is a picture pixel.
    bool exact() const { return width == whole * SCREEN_WIDTH && height == whole * SCREEN_HEIGHT; }
};

// For an output of `out_width` x `out_height` device pixels (at least 1 x 1).
constexpr PictureScale plan_picture_scale(int out_width, int out_height) {
    if (out_width < 1) out_width = 1;
    if (out_height < 1) out_height = 1;
    PictureScale s;
    // The largest 4:3 rectangle that fits: width limited by the height, or
    // the other way round.
    if (out_width * SCREEN_HEIGHT <= out_height * SCREEN_WIDTH) {
        s.width = out_width;
        s.height = out_width * SCREEN_HEIGHT / SCREEN_WIDTH;
    } else {
        s.height = out_height;
        s.width = out_height * SCREEN_WIDTH / SCREEN_HEIGHT;
    }
    if (s.width < 1) s.width = 1;
    if (s.height < 1) s.height = 1;
    s.whole = s.width / SCREEN_WIDTH < s.height / SCREEN_HEIGHT ? s.width / SCREEN_WIDTH
                                                                : s.height / SCREEN_HEIGHT;
    if (s.whole < 1) s.whole = 1;
    s.x = (out_width - s.width) / 2;
    s.y = (out_height - s.height) / 2;
    return s;
}

// The picture point under output pixel (out_x, out_y) of an output planned
// as `s`, also on the bars around the picture, where it lies off the
// picture (negative, or past its size): the way back for a tap that
// reaches beyond where it lands.
constexpr void picture_point_anywhere(const PictureScale& s, int out_x, int out_y, int& x, int& y) {
    // Division rounding down, also for the bars left of and above the picture.
    auto down = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    x = down((out_x - s.x) * SCREEN_WIDTH, s.width);
    y = down((out_y - s.y) * SCREEN_HEIGHT, s.height);
}

// The picture point under output pixel (out_x, out_y) of an output planned
// as `s`, or false on the bars around the picture: the way back for a
// pointer, through the same fit.
constexpr bool picture_point(const PictureScale& s, int out_x, int out_y, int& x, int& y) {
    if (out_x < s.x || out_y < s.y || out_x >= s.x + s.width || out_y >= s.y + s.height)
        return false;
    picture_point_anywhere(s, out_x, out_y, x, y);
    return true;
}
