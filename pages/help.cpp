#include "pages/help.h"

#include <cstdint>

#include "pages/rules.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screen/glyphs.h"

namespace {
// The row at 163 leaves gaps after "tasti" and after "e" for two arrow caps.
const BodyRow HELP_BODY[] = {
    {80, "   Per giocare a Lumbo 4 si può scegliere tra"_cp437, "partita facile,"_cp437},
    {100, "normale o difficile."_cp437, nullptr},
    {120, "Una volta"_cp437, "estratto a sorte chi giocherà per primo, la partita"_cp437},
    {140, "comincia:"_cp437, "per scegliere la colonna in cui inserire il proprio"_cp437},
    {163, "gettone si utilizzano i tasti     e"_cp437, "; quando si è deciso"_cp437},
    {186, "si preme la barra spaziatrice."_cp437, "Ovviamente non si può inserire"_cp437},
    {206, "un gettone in una colonna completamente riempita:"_cp437, "se si tenta"_cp437},
    {226, "di farlo il comando non viene accettato."_cp437, nullptr},
    {246, "Quando la partita è conclusa,"_cp437, "un messaggio annuncia  chi è il"_cp437},
    {266, "vincitore."_cp437, nullptr},
};

constexpr int HELP_ROWS = sizeof HELP_BODY / sizeof HELP_BODY[0];

void draw_help_page() {
    // 1.
    cleardevice();
    setcolor(1);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(320, 30, "Help on-line"_cp437);

    // 2.
    setcolor(8);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    draw_left_parts(HELP_BODY, HELP_ROWS, 25);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    draw_right_parts(HELP_BODY, HELP_ROWS, 615);

    // 3. Left and Right, in the gaps of the row at 163.
    draw_key_cap(316, 165, false, true, true);
    draw_key_cap(376, 165, false, true, false);

    // 4.
    setcolor(1);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(320, 450, "X   Torna al titolo."_cp437);
    draw_key_cap(230, 453, false, false, false);
}
}  // namespace

void show_help() {
    std::uint8_t c;
    do {
        draw_help_page();
        c = wait_page_key(SCAN_HOME);
        // Home is not mentioned on the page: it opens the hidden one.
        if (c == SCAN_HOME) {
            show_hidden_page();
            c = wait_page_key(SCAN_HOME);
        }
    } while (c != 'X');
}
