// SPDX-License-Identifier: MIT
#include "pages/rules.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "screen/glyphs.h"

const BodyRow RULES_PAGE_1_BODY[5] = {
    {80, "   Si gioca in due inserendo a turno"_cp437, "un gettone  del proprio"_cp437},
    {100, "colore  in una specie  di scacchiera"_cp437, "con  sei righe e sette"_cp437},
    {120, "colonne."_cp437, "Lo scopo  del gioco  consiste nel disporre  quattro"_cp437},
    {140, "gettoni del proprio  colore in posizioni"_cp437, "adiacenti in uno dei"_cp437},
    {160, "seguenti modi (il primo che ci riesce vince) :"_cp437, nullptr},
};

const BodyRow RULES_PAGE_2_BODY[6] = {
    {80, "Il  giocatore  sceglie  in  quale colonna"_cp437, "inserire il proprio"_cp437},
    {100, "gettone: la riga  occupata  è  la prima"_cp437, "contenente un vuoto a"_cp437},
    {120, "partire  dal  basso, come  se, cioè,"_cp437, "i gettoni cadessero e il"_cp437},
    {140, "fondo fosse chiuso"_cp437, "(e così del resto accade nel gioco reale)."_cp437},
    {160, "Se nessuno riesce a vincere  e"_cp437, "la scacchiera è completamente"_cp437},
    {180, "riempita, la partita si conclude con un pareggio."_cp437, nullptr},
};

namespace {
const char* const RULES_TITLE = "Regole del gioco"_cp437;

// The four winning lines: in a row, falling diagonal, column, rising diagonal.
void draw_winning_lines() {
    for (std::int16_t i = 0; i < 4; ++i) {
        const std::int16_t along = static_cast<std::int16_t>(30 * i);  // disc i along its line
        setfillstyle(SOLID_FILL, LIGHTBLUE);
        bar(along + 35, 285, along + 65, 315);
        bar(along + 185, along + 240, along + 215, along + 270);
        bar(380, along + 240, 410, along + 270);
        bar(along + 485, 360 - along, along + 515, 330 - along);
        // Still blue from the footer.
        circle(along + 50, 300, 13);
        circle(along + 200, along + 255, 13);
        circle(395, along + 255, 13);
        circle(along + 500, 345 - along, 13);
        setfillstyle(SOLID_FILL, LIGHTRED);
        floodfill(along + 50, 300, BLUE);
        setfillstyle(SOLID_FILL, YELLOW);
        floodfill(along + 200, along + 255, BLUE);
        setfillstyle(SOLID_FILL, LIGHTRED);
        floodfill(395, along + 255, BLUE);
        setfillstyle(SOLID_FILL, YELLOW);
        floodfill(along + 500, 345 - along, BLUE);
    }
}

// The "Pagina seguente/precedente." footer, right-justified at (600, 450) in
// the current colour and style, with its arrow cap; returns where a pointer
// types the arrow: its cap and its line.
ClickBox draw_turn_page(const char* line, std::int16_t cap_x, KeyCap cap, int scan) {
    outtextxy(600, 450, line);
    draw_key_cap(cap_x, 453, cap);
    return with_text(key_cap_box(cap_x, 453, cap, extended_key(scan)), 600, 450, line);
}

// Body first, then the footers.
std::uint8_t show_page_1() {
    draw_page_title(RULES_TITLE);
    draw_page_body(RULES_PAGE_1_BODY, PAGE_BODY_STYLE);

    // The body's right justification still holds for the first footer.
    setcolor(BLUE);
    const ClickTargets targets = page_targets({
        draw_turn_page("Pagina seguente."_cp437, 408, KeyCap::SMALL_RIGHT_ARROW, SCAN_RIGHT),
        draw_back_to_title(LEFT_TEXT, 50, 53),
    });

    draw_winning_lines();
    set_click_targets(targets);
    return wait_page_key(SCAN_RIGHT);
}

// The footers first, in the title's blue, then the body.
std::uint8_t show_page_2() {
    draw_page_title(RULES_TITLE);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    const ClickTargets targets = page_targets({
        draw_turn_page("Pagina precedente."_cp437, 390, KeyCap::SMALL_LEFT_ARROW, SCAN_LEFT),
        draw_back_to_title(LEFT_TEXT, 50, 53),
    });

    draw_page_body(RULES_PAGE_2_BODY, PAGE_BODY_STYLE);
    set_click_targets(targets);
    return wait_page_key(SCAN_LEFT);
}
}  // namespace

void show_rules() {
    std::uint8_t key;
    do {
        key = show_page_1();
        if (key == PAGE_KEY_BACK) break;
        key = show_page_2();
    } while (key != PAGE_KEY_BACK);
}
