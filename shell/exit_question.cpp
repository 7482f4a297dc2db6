#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/answer_keys.h"
#include "screen/glyphs.h"
#include "shell/program.h"

void confirm_exit(std::uint8_t& menu_key) {
    // 1. The text style stays the menu's.
    cleardevice();
    settextjustify(CENTER_TEXT, CENTER_TEXT);

    // 2.
    draw_token(320, 125, PLAYER_USER, true);
    draw_token(320, 365, PLAYER_CPU, true);

    // 3.
    setcolor(8);
    outtextxy(320, 195, "Sei sicuro di voler uscire ?"_cp437);
    outtextxy(320, 240, "In caso affermativo premi  Y"_cp437);
    outtextxy(320, 285, "         altrimenti premi  N"_cp437);
    draw_key_cap(543, 245, true, false, false);
    draw_key_cap(543, 290, true, false, false);

    // 4.
    int c = read_yes_no();

    // 5.
    beep_confirm();
    if (c == 'N') menu_key = 0;
}
