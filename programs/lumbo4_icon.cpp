// SPDX-License-Identifier: MIT
// lumbo4-icon: draws the game's icon on the game's own raster with the
// game's own pictures (the token, the board's holes and face) and writes it,
// box-filtered down, as RGBA PNG files. The icon thus always looks like the
// game.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/png_file.h"
#include "platform/raster.h"
#include "screen/glyphs.h"

namespace {
// Black appears in neither picture, so it marks what stays transparent.
constexpr int TRANSPARENT = 0;

// A square of the raster holding one picture.
struct Canvas {
    int left, top, size;
};

void start_canvas() {
    setgraphmode(2);
    setbkcolor(TRANSPARENT);
    cleardevice();
}

// Small sizes show the user's token alone: at 16 pixels a board is mush.
Canvas draw_token_picture() {
    start_canvas();
    draw_token(24, 24, PLAYER_USER, OuterRing::DRAWN);
    return {0, 0, 48};
}

// Larger sizes show a corner of the board with the game's hole spacing and
// margins, four red tokens on a rising diagonal over yellow ones.
Canvas draw_board_picture() {
    constexpr int SIDE = 4, PITCH = 52, HOLE = 23, MARGIN = 27;
    constexpr int LEFT = 22, RIGHT = LEFT + (SIDE - 1) * PITCH + 2 * MARGIN;
    // Rows top to bottom: 0 user, 1 CPU, 2 empty. A position that can occur.
    constexpr int CELLS[SIDE][SIDE] = {
        {2, 2, 2, 0},
        {2, 2, 0, 1},
        {2, 0, 1, 1},
        {0, 1, 0, 1},
    };
    start_canvas();
    auto centre = [](int k) { return LEFT + MARGIN + PITCH * k; };
    setcolor(BLUE);
    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c) circle(centre(c), centre(r), HOLE);
    rectangle(LEFT, LEFT, RIGHT, RIGHT);
    setfillstyle(SOLID_FILL, LIGHTBLUE);
    floodfill(LEFT + 1, LEFT + 1, BLUE);
    setfillstyle(SOLID_FILL, WHITE);
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            if (CELLS[r][c] == 2)
                floodfill(centre(c), centre(r), BLUE);
            else
                draw_token(static_cast<std::int16_t>(centre(c)),
                           static_cast<std::int16_t>(centre(r)), static_cast<Player>(CELLS[r][c]),
                           OuterRing::NONE);
        }
    }
    return {0, 0, 256};
}

// Area-weighted box filter from the canvas to size x size, in integers so
// the output never depends on floating-point rounding. Colour is averaged
// weighted by alpha, so transparent pixels do not darken the edges.
std::vector<std::uint8_t> scale_down(const Pixels& pixels, Canvas canvas, int size) {
    const std::int64_t src = canvas.size, dst = size;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    // Source pixel i spans [i*dst, (i+1)*dst), output pixel o spans [o*src, (o+1)*src).
    auto overlap = [&](std::int64_t i, std::int64_t o) {
        std::int64_t lo = std::max(i * dst, o * src), hi = std::min((i + 1) * dst, (o + 1) * src);
        return hi > lo ? hi - lo : 0;
    };
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            std::int64_t alpha = 0, rgb[3] = {0, 0, 0};
            for (std::int64_t sy = oy * src / dst; sy < src && sy * dst < (oy + 1) * src; ++sy) {
                std::int64_t wy = overlap(sy, oy);
                for (std::int64_t sx = ox * src / dst; sx < src && sx * dst < (ox + 1) * src;
                     ++sx) {
                    int index = pixel_at(pixels, canvas.left + static_cast<int>(sx),
                                         canvas.top + static_cast<int>(sy));
                    if (index == TRANSPARENT) continue;
                    std::int64_t w = wy * overlap(sx, ox);
                    const Rgb c = palette_rgb(index);
                    alpha += w;
                    rgb[0] += w * c.red;
                    rgb[1] += w * c.green;
                    rgb[2] += w * c.blue;
                }
            }
            std::uint8_t* p = &out[(static_cast<std::size_t>(oy) * size + ox) * 4];
            if (alpha > 0)
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>((rgb[k] + alpha / 2) / alpha);
            const std::int64_t area = src * src;
            p[3] = static_cast<std::uint8_t>((alpha * 255 + area / 2) / area);
        }
    }
    return out;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: lumbo4-icon OUT_DIR SIZE...   (writes OUT_DIR/SIZE.png, 8 <= SIZE <= 512)\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        int size = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (ec != std::errc{} || end != arg.data() + arg.size() || size < 8 || size > 512)
            return usage();
        Canvas canvas = size < 48 ? draw_token_picture() : draw_board_picture();
        std::string path = dir + "/" + arg + ".png";
        if (!write_png_rgba(path, size, size, scale_down(screen_raster().pixels, canvas, size))) {
            std::fprintf(stderr, "lumbo4-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
