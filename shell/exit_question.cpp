// SPDX-License-Identifier: MIT
#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "screen/answer_keys.h"
#include "screen/glyphs.h"
#include "shell/program.h"

// Clears the screen and asks whether to leave; N zeroes menu_key, so run_menu's loop goes round
// again, while Y leaves the key as the caller set it, which ends the loop.
void confirm_exit(std::uint8_t& menu_key) {
    // The text style stays the menu's.
    cleardevice();
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    draw_token(320, 125, PLAYER_USER, OuterRing::DRAWN);
    draw_token(320, 365, PLAYER_CPU, OuterRing::DRAWN);

    setcolor(DARKGRAY);
    outtextxy(320, 195, "Sei sicuro di voler uscire ?"_cp437);
    if (ask_yes_no(240, "In caso affermativo premi  Y"_cp437) == 'N') menu_key = 0;
}
