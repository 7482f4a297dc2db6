// SPDX-License-Identifier: MIT
#include "match/drop_animation.h"

#include <cstdint>

#include "match/board_geometry.h"
#include "platform/graphics.h"
#include "platform/services.h"
#include "platform/sinks.h"
#include "screen/glyphs.h"

void animate_drop(Row row, Column column, Player player) {
    const std::int16_t x = hole_x(column);
    notify_sinks(&Sink::token_dropped, player, column, row);

    sound_on(700);
    delay_ms(70);
    sound_off();

    // Three blinks above the column.
    for (int k = 0; k < 3; ++k) {
        draw_token(x, HOVER_Y, player, OuterRing::DRAWN);
        delay_ms(200);
        setfillstyle(EMPTY_FILL, WHITE);
        bar(x - HOVER_HALF_WIDTH, HOVER_TOP, x + HOVER_HALF_WIDTH, HOVER_BOTTOM);
        delay_ms(200);
    }

    // Two blinks in the hole: the token fills it up to its blue rim, the
    // white fill empties it again.
    const std::int16_t y = hole_y(row);
    for (int k = 0; k < 2; ++k) {
        draw_token(x, y, player, OuterRing::NONE);
        delay_ms(200);
        setfillstyle(SOLID_FILL, WHITE);
        floodfill(x, y, BLUE);
        delay_ms(200);
    }

    // The token stays.
    draw_token(x, y, player, OuterRing::NONE);
}
