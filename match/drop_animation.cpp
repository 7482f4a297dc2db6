#include "match/drop_animation.h"

#include <cstdint>

#include "platform/graphics.h"
#include "platform/services.h"
#include "screen/glyphs.h"

void animate_drop(Row row, Column column, Player player) {
    // 1.
    const std::int16_t x = static_cast<std::int16_t>(52 * (column - 4) + 320);

    // 2.
    sound_on(700);
    delay_ms(70);
    sound_off();

    // 3. Three blinks above the column.
    for (int k = 0; k < 3; ++k) {
        draw_token(x, 53, player, true);
        delay_ms(200);
        setfillstyle(EMPTY_FILL, 15);
        bar(x - 23, 30, x + 23, 76);
        delay_ms(200);
    }

    // 4.
    const std::int16_t y = static_cast<std::int16_t>(52 * row + 55);

    // 5. Two blinks in the hole: the token fills it up to its blue rim, the
    // white fill empties it again.
    for (int k = 0; k < 2; ++k) {
        draw_token(x, y, player, false);
        delay_ms(200);
        setfillstyle(SOLID_FILL, 15);
        floodfill(x, y, 1);
        delay_ms(200);
    }

    // 6. The token stays.
    draw_token(x, y, player, false);
}
