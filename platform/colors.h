// SPDX-License-Identifier: MIT
// The 16 colours of the screen under their BGI names, as the palette indices
// the drawing operations take and the raster holds (palette.h gives each its
// red, green and blue).
#pragma once

#include <cstdint>

#include "platform/palette.h"

enum Color : std::uint8_t {
    BLACK,
    BLUE,
    GREEN,
    CYAN,
    RED,
    MAGENTA,
    BROWN,
    LIGHTGRAY,
    DARKGRAY,
    LIGHTBLUE,
    LIGHTGREEN,
    LIGHTCYAN,
    LIGHTRED,
    LIGHTMAGENTA,
    YELLOW,
    WHITE,
};
static_assert(WHITE + 1 == PALETTE_RGB.size(), "one name for each colour of the palette");
