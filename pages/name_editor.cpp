// SPDX-License-Identifier: MIT
#include "pages/name_editor.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "screen/answer_keys.h"
#include "screen/glyphs.h"

namespace {

// Reads the new name into `name`, which starts empty: up to Enter or the
// fifteenth character. No cursor and no beep; only a new character redraws
// the line.
void type_new_name(UserName& name) {
    std::int16_t count = 0;
    set_user_name(name, "");
    // A name is typed, never pointed at: a touch screen raises its keyboard.
    clear_click_targets();
    set_text_entry(true);
    for (;;) {
        const int key = read_key();
        if (!NAME_CHARS[static_cast<std::uint8_t>(key)]) continue;
        if (key == 0) {
            read_key();
        } else if (key != BYTE_ENTER) {
            ++count;
            append_to_user_name(name, static_cast<char>(key));
            bar(0, 270, 640, 330);
            outtextxy(320, 300, name.text);
        }
        if (key == BYTE_ENTER || count == UserName::MAX_LENGTH) break;
    }
    set_text_entry(false);
}
}  // namespace

void edit_user_name(UserName& name) {
    // The empty fill makes the bars below clear to white.
    cleardevice();
    draw_token(320, 110, PLAYER_USER, OuterRing::DRAWN);
    draw_token(320, 380, PLAYER_CPU, OuterRing::DRAWN);
    setfillstyle(EMPTY_FILL, BLUE);

    for (;;) {
        setcolor(DARKGRAY);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        bar(0, 165, 640, 330);
        outtextxy(320, 180, "Il nome dell'utente è"_cp437);
        setcolor(BLUE);
        outtextxy(320, 218, name.text);
        setcolor(DARKGRAY);
        if (ask_yes_no(255, "Se vuoi modificarlo premi  Y"_cp437) == 'N') return;

        // From here on the old name is gone; then back to the question,
        // which shows the new name.
        bar(0, 165, 640, 330);
        outtextxy(320, 180, "Inserisci il nuovo nome"_cp437);
        outtextxy(320, 210, "( al massimo 15 caratteri )"_cp437);
        outtextxy(320, 240, "e premi invio:"_cp437);
        setcolor(BLUE);
        type_new_name(name);
    }
}
