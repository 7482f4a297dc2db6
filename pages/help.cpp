// SPDX-License-Identifier: MIT
#include "pages/help.h"

#include <cstdint>

#include "pages/hidden_page.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "screen/glyphs.h"

// The row at 163 leaves gaps after "tasti" and after "e" for two arrow caps.
const BodyRow HELP_BODY[10] = {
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

namespace {
// Returns where a pointer types keys: the X, and the two arrows (which the
// page passes over, as it does their keys). Home, which opens the hidden
// page, is not shown and so never typed by a pointer.
ClickTargets draw_help_page() {
    draw_page_title("Help on-line"_cp437);
    draw_page_body(HELP_BODY, PAGE_BODY_STYLE);

    // Left and Right, in the gaps of the row at 163.
    draw_key_cap(316, 165, KeyCap::SMALL_LEFT_ARROW);
    draw_key_cap(376, 165, KeyCap::SMALL_RIGHT_ARROW);

    setcolor(BLUE);
    return page_targets({
        draw_back_to_title(CENTER_TEXT, 320, 230),
        key_cap_box(316, 165, KeyCap::SMALL_LEFT_ARROW, extended_key(SCAN_LEFT)),
        key_cap_box(376, 165, KeyCap::SMALL_RIGHT_ARROW, extended_key(SCAN_RIGHT)),
    });
}
}  // namespace

void show_help() {
    std::uint8_t key;
    do {
        set_click_targets(draw_help_page());
        key = wait_page_key(SCAN_HOME);
        // Home is not mentioned on the page: it opens the hidden one, which
        // shows no key at all.
        if (key == SCAN_HOME) {
            show_hidden_page();
            clear_click_targets();
            key = wait_page_key(SCAN_HOME);
        }
    } while (key != PAGE_KEY_BACK);
}
