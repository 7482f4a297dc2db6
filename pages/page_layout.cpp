// SPDX-License-Identifier: MIT
#include "pages/page_layout.h"

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/services.h"
#include "screen/confirm_beep.h"
#include "screen/glyphs.h"

// Puts together the parts that the information pages share, from title to wait for a key. Colour,
// font and justification stay set from one call to the next: the title leaves blue and centred
// text, and the footer sets only its justification, so it takes the colour and font of whatever
// was drawn before it.
void draw_page_title(const char* title) {
    cleardevice();
    setcolor(BLUE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(320, 30, title);
}

void draw_page_body(std::span<const BodyRow> rows, const BodyStyle& style) {
    setcolor(style.colour);
    settextstyle(SMALL_FONT, HORIZ_DIR, style.size);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    for (const BodyRow& row : rows) outtextxy(style.left_x, row.y, row.left);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    for (const BodyRow& row : rows)
        if (row.right != nullptr) outtextxy(style.right_x, row.y, row.right);
}

ClickBox draw_back_to_title(int horiz, std::int16_t x, std::int16_t cap_x) {
    const char* const line = "X   Torna al titolo."_cp437;
    settextjustify(horiz, CENTER_TEXT);
    outtextxy(x, 450, line);
    draw_key_cap(cap_x, 453, KeyCap::SMALL);
    return with_text(key_cap_box(cap_x, 453, KeyCap::SMALL, PAGE_KEY_BACK), x, 450, line);
}

std::uint8_t wait_page_key(std::uint8_t target) {
    int key;
    for (;;) {
        // Either case of X passes. A 0 announces a scan code, and the second read takes it even
        // when it is not the wanted one; left in the queue, it would pass for a character on the
        // next turn.
        key = upcase(read_key());
        if (key != 0 && key != PAGE_KEY_BACK) continue;
        // The scan code is compared as it is: letters whose codes equal
        // scan codes never get this far.
        if (key == 0) key = read_key();
        if (key == target || key == PAGE_KEY_BACK) break;
    }
    beep_confirm();
    return static_cast<std::uint8_t>(key);
}
