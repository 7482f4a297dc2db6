// SPDX-License-Identifier: MIT
// The one software framebuffer shared by every backend, with the global
// drawing state of the display operations.
#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics.h"

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

using Pixels = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;  // palette indices 0-15

struct DrawState {
    int color = 15;
    int bkcolor = 0;
    FillSettings fill{SOLID_FILL, 15};
    TextSettings text{TRIPLEX_FONT, HORIZ_DIR, 4, LEFT_TEXT, TOP_TEXT};
};

struct Raster {
    Pixels pixels{};
    DrawState state;
    // Bumped by every drawing operation, so a backend can tell whether the
    // picture changed since it last showed it.
    std::uint32_t generation = 0;
    int graph_result = grNotDetected;
};

Raster& screen_raster();

inline int pixel_at(const Pixels& p, int x, int y) { return p[y * SCREEN_WIDTH + x]; }
