// SPDX-License-Identifier: MIT
#include <cstdint>

#include "match/play_match.h"
#include "pages/help.h"
#include "pages/name_editor.h"
#include "pages/rules.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "screen/confirm_beep.h"
#include "screen/glyphs.h"
#include "shell/program.h"

// Draws the menu, waits for one accepted key, beeps and runs the chosen entry, over and over until
// leaving is confirmed. The first character of each string here doubles as the key a click types,
// so keyboard and pointer choices both arrive through read_menu_key. Each pass clears the screen
// and sets colour and text style anew, because an entry's own screen, such as confirm_exit's,
// replaces them.
const char* const MENU_ITEMS[MENU_ENTRY_COUNT] = {
    "R   Regole del gioco"_cp437,
    "1   Partita facile"_cp437,
    "2   Partita normale"_cp437,
    "3   Partita difficile"_cp437,
    "U   Modifica il nome dell'utente"_cp437,
    "H   Help on-line"_cp437,
    "E   Esci"_cp437,
};

namespace {
// Entry k's cap and line, 47 pixels apart down the screen.
constexpr std::int16_t MENU_CAP_X = 100, MENU_LINE_X = 90;
// The spacing keeps the caps apart: entry 0's outer frame ends at row 181 and entry 1's begins at
// row 189.
constexpr std::int16_t menu_cap_y(int k) { return static_cast<std::int16_t>(160 + 47 * k); }
constexpr std::int16_t menu_line_y(int k) { return static_cast<std::int16_t>(155 + 47 * k); }

// Knows capitals only, so the key must be upcased first. A new entry needs its key here as well as
// in MENU_ITEMS and run_menu's switch, or read_menu_key will pass it over.
bool is_menu_key(int key) {
    return key == '1' || key == '2' || key == '3' || key == 'E' || key == 'H' || key == 'R' ||
           key == 'U';
}
}  // namespace

// Drops other keys without a beep. The second read keeps a scan code from passing as a choice: Up
// gives 0 and then 72, which is also the code of 'H' and would open the help.
std::uint8_t read_menu_key() {
    int key;
    do {
        key = upcase(read_key());
        if (key == 0) read_key();  // the scan code of a key without a character
    } while (!is_menu_key(key));
    return static_cast<std::uint8_t>(key);
}

void run_menu() {
    std::uint8_t menu_key;
    do {
        // The title between a token of each side, then the seven entries in their caps.
        cleardevice();
        setcolor(BLUE);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 9);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        outtextxy(325, 55, "Lumbo 4"_cp437);

        draw_token(80, 80, PLAYER_CPU, OuterRing::DRAWN);
        draw_token(560, 80, PLAYER_USER, OuterRing::DRAWN);

        setcolor(DARKGRAY);
        for (int k = 0; k < MENU_ENTRY_COUNT; ++k)
            draw_key_cap(MENU_CAP_X, menu_cap_y(k), KeyCap::LARGE);

        // These settings must hold until the boxes below are built, since with_text measures the
        // lines under them; confirm_exit also draws its question in this font and size.
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
        settextjustify(LEFT_TEXT, CENTER_TEXT);
        for (int k = 0; k < MENU_ENTRY_COUNT; ++k)
            outtextxy(MENU_LINE_X, menu_line_y(k), MENU_ITEMS[k]);

        // A pointer picks an entry by its cap or its line; the key is the
        // entry's first letter.
        ClickBox boxes[MENU_ENTRY_COUNT];
        for (int k = 0; k < MENU_ENTRY_COUNT; ++k) {
            const auto key = static_cast<unsigned char>(MENU_ITEMS[k][0]);
            boxes[k] = with_text(key_cap_box(MENU_CAP_X, menu_cap_y(k), KeyCap::LARGE, key),
                                 MENU_LINE_X, menu_line_y(k), MENU_ITEMS[k]);
        }
        ClickTargets targets = click_boxes(boxes);
        // Backing out of the menu leads to the exit question, not straight out of the program.
        targets.back = 'E';
        set_click_targets(targets);

        menu_key = read_menu_key();
        beep_confirm();
        switch (menu_key) {
            case 'R': show_rules(); break;
            case '1': play_match(LEVEL_EASY, user_name); break;
            case '2': play_match(LEVEL_NORMAL, user_name); break;
            case '3': play_match(LEVEL_HARD, user_name); break;
            case 'U': edit_user_name(user_name); break;
            case 'H': show_help(); break;
            case 'E': confirm_exit(menu_key); break;
        }
    } while (menu_key != 'E');
}
