// SPDX-License-Identifier: MIT
#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "screen/glyphs.h"
#include "shell/program.h"

void show_title() {
    // A frame with a white gap cut out of its top and bottom edges.
    cleardevice();
    setcolor(BLUE);
    rectangle(38, 146, 602, 334);
    setfillstyle(EMPTY_FILL, LIGHTBLUE);
    bar(241, 145, 399, 335);

    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 12);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(325, 205, "Lumbo 4"_cp437);

    // Three tokens in each gap.
    draw_token(320, 146, PLAYER_USER, OuterRing::DRAWN);
    draw_token(274, 146, PLAYER_CPU, OuterRing::DRAWN);
    draw_token(366, 146, PLAYER_CPU, OuterRing::DRAWN);
    draw_token(320, 334, PLAYER_CPU, OuterRing::DRAWN);
    draw_token(274, 334, PLAYER_USER, OuterRing::DRAWN);
    draw_token(366, 334, PLAYER_USER, OuterRing::DRAWN);

    // The authors.
    setcolor(DARKGRAY);
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    outtextxy(320, 430, "Software ideato, progettato e realizzato da"_cp437);
    outtextxy(320, 450, "VKZ, QOX e Mopi"_cp437);

    // About 24 seconds, or until a key; the key is consumed without a beep.
    // A click anywhere is space, which the menu then passes over.
    ClickTargets targets;
    targets.anywhere = ' ';
    set_click_targets(targets);
    std::int16_t counter = 0;
    do {
        delay_ms(24);
        ++counter;
    } while (!(counter == 1000 || key_waiting()));
    if (counter < 1000) {
        read_key();
    } else {
        // A click in the title's last moment is still the title's space,
        // left for the menu to pass over as a key typed then would be.
        key_waiting();
    }
}
