// SPDX-License-Identifier: MIT
#include "match/column_choice.h"

#include <cstdint>

#include "match/board_geometry.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "platform/sinks.h"
#include "screen/glyphs.h"

namespace {
constexpr int KEY_SPACE = ' ';

// A click over a column, on the board or above it, types the Left or Right
// presses that bring the token there from where it hovers, then space.
constexpr ClickColumns CLICK_COLUMNS = {
    .first_centre = hole_x(FIRST_COLUMN),
    .spacing = HOLE_SPACING,
    .count = LAST_COLUMN - FIRST_COLUMN + 1,
    .top = 0,
    .bottom = hole_y(LAST_ROW) + HOLE_SPACING / 2,
    .step_left = extended_key(SCAN_LEFT),
    .step_right = extended_key(SCAN_RIGHT),
    .choose = KEY_SPACE,
};

// Space, Left or Right; anything else is passed over without a sound. Only a
// leading 0 makes the next byte a scan code, so the letters K and M never
// count as arrows, while an extended key with scan code 32 counts as space.
int read_choice_key() {
    for (;;) {
        int key = read_key();
        if (key != 0 && key != KEY_SPACE) continue;
        if (key == 0) key = read_key();
        if (key == KEY_SPACE || key == SCAN_LEFT || key == SCAN_RIGHT) return key;
    }
}
}  // namespace

void choose_user_column(Column& column, const ColumnHeights& heights) {
    // The empty pattern: the bars below clear to white.
    column = 4;
    setfillstyle(EMPTY_FILL, LIGHTRED);

    ClickTargets targets;
    targets.columns = CLICK_COLUMNS;

    for (;;) {
        const std::int16_t x = hole_x(column);
        draw_token(x, HOVER_Y, PLAYER_USER, OuterRing::DRAWN);
        notify_sinks(&Sink::token_over, column);

        targets.columns.current = column;
        set_click_targets(targets);
        const int key = read_choice_key();
        if (key != KEY_SPACE) {
            sound_on(300);
            delay_ms(20);
            sound_off();
        }
        bar(x - HOVER_HALF_WIDTH, HOVER_TOP, x + HOVER_HALF_WIDTH, HOVER_BOTTOM);

        // At the edges the key still clicks and the token comes back in place.
        if (key == SCAN_LEFT && column > FIRST_COLUMN) --column;
        if (key == SCAN_RIGHT && column < LAST_COLUMN) ++column;

        // A full column takes nothing: the token is only erased and redrawn.
        if (key == KEY_SPACE && heights[column] > 0) return;
    }
}
