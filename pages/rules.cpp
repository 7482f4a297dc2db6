#include "pages/rules.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/glyphs.h"

namespace {
const BodyRow PAGE_1_BODY[] = {
    {80, "   Si gioca in due inserendo a turno"_cp437, "un gettone  del proprio"_cp437},
    {100, "colore  in una specie  di scacchiera"_cp437, "con  sei righe e sette"_cp437},
    {120, "colonne."_cp437, "Lo scopo  del gioco  consiste nel disporre  quattro"_cp437},
    {140, "gettoni del proprio  colore in posizioni"_cp437, "adiacenti in uno dei"_cp437},
    {160, "seguenti modi (il primo che ci riesce vince) :"_cp437, nullptr},
};

const BodyRow PAGE_2_BODY[] = {
    {80, "Il  giocatore  sceglie  in  quale colonna"_cp437, "inserire il proprio"_cp437},
    {100, "gettone: la riga  occupata  è  la prima"_cp437, "contenente un vuoto a"_cp437},
    {120, "partire  dal  basso, come  se, cioè,"_cp437, "i gettoni cadessero e il"_cp437},
    {140, "fondo fosse chiuso"_cp437, "(e così del resto accade nel gioco reale)."_cp437},
    {160, "Se nessuno riesce a vincere  e"_cp437, "la scacchiera è completamente"_cp437},
    {180, "riempita, la partita si conclude con un pareggio."_cp437, nullptr},
};

constexpr int PAGE_1_ROWS = sizeof PAGE_1_BODY / sizeof PAGE_1_BODY[0];
constexpr int PAGE_2_ROWS = sizeof PAGE_2_BODY / sizeof PAGE_2_BODY[0];

constexpr std::uint8_t KEY_X = 'X';

void draw_page_title() {
    cleardevice();
    setcolor(1);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(320, 30, "Regole del gioco"_cp437);
}

// The four winning lines: in a row, falling diagonal, column, rising diagonal.
void draw_winning_lines() {
    for (std::int16_t i = 0; i < 4; ++i) {
        std::int16_t a = 30 * i;
        setfillstyle(SOLID_FILL, 9);
        bar(a + 35, 285, a + 65, 315);
        bar(a + 185, a + 240, a + 215, a + 270);
        bar(380, a + 240, 410, a + 270);
        bar(a + 485, 360 - a, a + 515, 330 - a);
        // Still blue from the footer.
        circle(a + 50, 300, 13);
        circle(a + 200, a + 255, 13);
        circle(395, a + 255, 13);
        circle(a + 500, 345 - a, 13);
        setfillstyle(SOLID_FILL, 12);
        floodfill(a + 50, 300, 1);
        setfillstyle(SOLID_FILL, 14);
        floodfill(a + 200, a + 255, 1);
        setfillstyle(SOLID_FILL, 12);
        floodfill(395, a + 255, 1);
        setfillstyle(SOLID_FILL, 14);
        floodfill(a + 500, 345 - a, 1);
    }
}

std::uint8_t show_page_1() {
    // 1.
    draw_page_title();

    // 2.
    setcolor(8);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    draw_left_parts(PAGE_1_BODY, PAGE_1_ROWS, 25);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    draw_right_parts(PAGE_1_BODY, PAGE_1_ROWS, 615);

    // 3. The right parts' justification still holds for the first footer.
    setcolor(1);
    outtextxy(600, 450, "Pagina seguente."_cp437);
    draw_key_cap(408, 453, false, true, false);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(50, 450, "X   Torna al titolo."_cp437);
    draw_key_cap(53, 453, false, false, false);

    // 4.
    draw_winning_lines();

    // 5.
    return wait_page_key(SCAN_RIGHT);
}

std::uint8_t show_page_2() {
    // 1.
    draw_page_title();

    // 2.
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    outtextxy(600, 450, "Pagina precedente."_cp437);
    draw_key_cap(390, 453, false, true, true);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(50, 450, "X   Torna al titolo."_cp437);
    draw_key_cap(53, 453, false, false, false);

    // 3. The left justification of the footer serves the left parts.
    setcolor(8);
    draw_left_parts(PAGE_2_BODY, PAGE_2_ROWS, 25);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    draw_right_parts(PAGE_2_BODY, PAGE_2_ROWS, 615);

    // 4.
    return wait_page_key(SCAN_LEFT);
}
}  // namespace

void draw_left_parts(const BodyRow* rows, int count, std::int16_t x) {
    for (int k = 0; k < count; ++k) outtextxy(x, rows[k].y, rows[k].left);
}

void draw_right_parts(const BodyRow* rows, int count, std::int16_t x) {
    for (int k = 0; k < count; ++k)
        if (rows[k].right != nullptr) outtextxy(x, rows[k].y, rows[k].right);
}

std::uint8_t wait_page_key(std::uint8_t target) {
    int c;
    for (;;) {
        c = upcase(read_key());
        if (c != 0 && c != KEY_X) continue;
        // The scan code is compared as it is: letters whose codes equal
        // scan codes never get this far.
        if (c == 0) c = read_key();
        if (c == target || c == KEY_X) break;
    }
    beep_confirm();
    return static_cast<std::uint8_t>(c);
}

void show_rules() {
    std::uint8_t c;
    do {
        c = show_page_1();
        if (c == KEY_X) break;
        c = show_page_2();
    } while (c != KEY_X);
}
