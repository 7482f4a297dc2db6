// SPDX-License-Identifier: MIT
#include <cstdint>

#include "match/board_geometry.h"
#include "match/play_match.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/sinks.h"

void draw_board() {
    // The hole rims, row by row, each from the centre column outward.
    cleardevice();
    setcolor(BLUE);
    for (Row row = FIRST_ROW; row <= LAST_ROW; ++row) {
        const std::int16_t y = hole_y(row);
        circle(hole_x(4), y, HOLE_RADIUS);
        for (int k = 1; k <= 3; ++k) {
            circle(hole_x(4 + k), y, HOLE_RADIUS);
            circle(hole_x(4 - k), y, HOLE_RADIUS);
        }
    }

    // The face turns light blue and the holes stay white.
    rectangle(137, 80, 503, 394);
    setfillstyle(SOLID_FILL, LIGHTBLUE);
    floodfill(138, 81, BLUE);

    // The title runs upward on both sides from the frame's bottom edge.
    setcolor(LIGHTGRAY);
    settextstyle(TRIPLEX_FONT, VERT_DIR, 8);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    outtextxy(50, 394, "Lumbo 4"_cp437);
    outtextxy(560, 394, "Lumbo 4"_cp437);
    notify_sinks(&Sink::board_drawn);
}
