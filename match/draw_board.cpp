#include <cstdint>

#include "match/play_match.h"
#include "platform/cp437.h"
#include "platform/graphics.h"

void draw_board() {
    // 1. The hole rims, centre column first.
    cleardevice();
    setcolor(1);
    for (Row r = 1; r <= 6; ++r) {
        const std::int16_t y = static_cast<std::int16_t>(52 * r + 55);
        circle(320, y, 23);
        for (int k = 1; k <= 3; ++k) {
            circle(320 + 52 * k, y, 23);
            circle(320 - 52 * k, y, 23);
        }
    }

    // 2. The face turns light blue and the holes stay white.
    rectangle(137, 80, 503, 394);
    setfillstyle(SOLID_FILL, 9);
    floodfill(138, 81, 1);

    // 3. The title runs upward on both sides from the frame's bottom edge.
    setcolor(7);
    settextstyle(TRIPLEX_FONT, VERT_DIR, 8);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    outtextxy(50, 394, "Lumbo 4"_cp437);
    outtextxy(560, 394, "Lumbo 4"_cp437);
}
