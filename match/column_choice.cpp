#include "match/column_choice.h"

#include <cstdint>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/glyphs.h"

namespace {
constexpr int KEY_SPACE = 32;

// Space, Left or Right; anything else is passed over without a sound. Only a
// leading 0 makes the next byte a scan code, so the letters K and M never
// count as arrows, while an extended key with scan code 32 counts as space.
int read_choice_key() {
    for (;;) {
        int c = read_key();
        if (c != 0 && c != KEY_SPACE) continue;
        if (c == 0) c = read_key();
        if (c == KEY_SPACE || c == SCAN_LEFT || c == SCAN_RIGHT) return c;
    }
}
}  // namespace

void choose_user_column(Column& column, const ColumnHeights& heights) {
    // 1. The empty pattern: the bars below clear to white.
    column = 4;
    std::int16_t x = 320;
    setfillstyle(EMPTY_FILL, 12);

    for (;;) {
        // 2.
        draw_token(x, 53, PLAYER_USER, true);

        // 3.
        int c = read_choice_key();

        // 4.
        if (c != KEY_SPACE) {
            sound_on(300);
            delay_ms(20);
            sound_off();
        }

        // 5.
        bar(x - 23, 30, x + 23, 76);

        // 6. At the edges the key still clicks and the token comes back in place.
        if (c == SCAN_LEFT && column > 1) {
            --column;
            x = static_cast<std::int16_t>(x - 52);
        } else if (c == SCAN_RIGHT && column < 7) {
            ++column;
            x = static_cast<std::int16_t>(x + 52);
        }

        // 7. A full column takes nothing: the token is only erased and redrawn.
        if (c == KEY_SPACE && heights[column] > 0) return;
    }
}
