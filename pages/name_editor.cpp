#include "pages/name_editor.h"

#include <cstdint>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/answer_keys.h"
#include "screen/glyphs.h"

void edit_user_name(UserName& name) {
    // 1. The empty fill makes the bars below clear to white.
    bool done = false;
    cleardevice();
    draw_token(320, 110, PLAYER_USER, true);
    draw_token(320, 380, PLAYER_CPU, true);
    setfillstyle(EMPTY_FILL, 1);

    do {
        // 2.
        setcolor(8);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        bar(0, 165, 640, 330);
        outtextxy(320, 180, "Il nome dell'utente è"_cp437);
        setcolor(1);
        outtextxy(320, 218, name.text);
        setcolor(8);
        outtextxy(320, 255, "Se vuoi modificarlo premi  Y"_cp437);
        outtextxy(320, 300, "         altrimenti premi  N"_cp437);
        draw_key_cap(543, 260, true, false, false);
        draw_key_cap(543, 305, true, false, false);

        // 3.
        int c = read_yes_no();
        beep_confirm();

        // 4.
        if (c == 'N') {
            done = true;
        } else {
            // 5. From here on the old name is gone.
            bar(0, 165, 640, 330);
            outtextxy(320, 180, "Inserisci il nuovo nome"_cp437);
            outtextxy(320, 210, "( al massimo 15 caratteri )"_cp437);
            outtextxy(320, 240, "e premi invio:"_cp437);
            setcolor(1);
            std::int16_t count = 0;
            set_user_name(name, "");

            // 6. No cursor and no beep; only a new character redraws the line.
            for (;;) {
                c = read_key();
                if (!NAME_CHARS[static_cast<std::uint8_t>(c)]) continue;
                if (c == 0) {
                    read_key();
                } else if (c != 13) {
                    ++count;
                    append_to_user_name(name, static_cast<char>(c));
                    bar(0, 270, 640, 330);
                    outtextxy(320, 300, name.text);
                }
                if (c == 13 || count == UserName::MAX_LENGTH) break;
            }

            // 7. Back to the question, which shows the new name.
        }
    } while (!done);
}
