// SPDX-License-Identifier: MIT
#include "screen/answer_keys.h"

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/services.h"
#include "screen/confirm_beep.h"
#include "screen/glyphs.h"

namespace {
int read_yes_no() {
    int key;
    do {
        key = upcase(read_key());
        if (key == 0) read_key();
    } while (key != 'N' && key != 'Y');
    return key;
}
}  // namespace

int ask_yes_no(std::int16_t y, const char* yes_line) {
    // The N line's leading blanks put its N under the Y; both caps sit on
    // the letters, 223 pixels right of the centre.
    const std::int16_t no_y = static_cast<std::int16_t>(y + 45);
    const std::int16_t yes_cap_y = static_cast<std::int16_t>(y + 5);
    const std::int16_t no_cap_y = static_cast<std::int16_t>(no_y + 5);
    const char* const no_line = "         altrimenti premi  N"_cp437;
    outtextxy(320, y, yes_line);
    outtextxy(320, no_y, no_line);
    draw_key_cap(543, yes_cap_y, KeyCap::LARGE);
    draw_key_cap(543, no_cap_y, KeyCap::LARGE);

    // A pointer answers on either line or its cap.
    ClickTargets targets = click_boxes({
        with_text(key_cap_box(543, yes_cap_y, KeyCap::LARGE, 'Y'), 320, y, yes_line),
        with_text(key_cap_box(543, no_cap_y, KeyCap::LARGE, 'N'), 320, no_y, no_line),
    });
    // A pad starts on N and backs out with it, so it never quits by accident.
    targets.back = 'N';
    targets.first_focus = 1;
    set_click_targets(targets);

    const int answer = read_yes_no();
    beep_confirm();
    return answer;
}
