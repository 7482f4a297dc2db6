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

// The 16-colour palette as 0xRRGGBB, used by the window and by PNG output.
constexpr std::array<std::uint32_t, 16> PALETTE_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline int pixel_at(const Pixels& p, int x, int y) { return p[y * SCREEN_WIDTH + x]; }
