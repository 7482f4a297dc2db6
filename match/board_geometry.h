// SPDX-License-Identifier: MIT
// Where the board's holes sit on the screen, and the strip above it where a
// token hovers and blinks before it falls.
#pragma once

#include <cstdint>

#include "match/board.h"

inline constexpr std::int16_t HOLE_SPACING = 52;
inline constexpr std::int16_t HOLE_RADIUS = 23;  // the blue rim
inline constexpr std::int16_t HOVER_Y = 53;      // a token's centre above the board

// The box a hovering token is erased with, around its centre x.
inline constexpr std::int16_t HOVER_HALF_WIDTH = 23;
inline constexpr std::int16_t HOVER_TOP = 30, HOVER_BOTTOM = 76;

// The centre of the holes of column 1…7; column 4 is the screen's centre.
constexpr std::int16_t hole_x(int column) {
    return static_cast<std::int16_t>(HOLE_SPACING * column + 112);
}
// The centre of the holes of row 1…6, row 1 at the top.
constexpr std::int16_t hole_y(int row) {
    return static_cast<std::int16_t>(HOLE_SPACING * row + 55);
}
static_assert(hole_x(4) == 320);
