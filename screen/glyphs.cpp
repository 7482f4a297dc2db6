// SPDX-License-Identifier: MIT
#include "screen/glyphs.h"

#include <algorithm>
#include <initializer_list>

#include "platform/graphics.h"

// Draws tokens and key caps, and works out the click boxes that go with the caps. draw_key_cap and
// key_cap_box both take their measurements from cap_size, so the picture and its clickable area
// stay equal. with_text then stretches such a box over the label, so the label's text settings
// must be in force when it is called. draw_token sets its own colour and fill and puts the
// caller's back at the end, while a cap's lines take the current colour.
void draw_token(std::int16_t x, std::int16_t y, Player player, OuterRing outer_ring) {
    // Keep what the caller had.
    int saved_color = getcolor();
    FillSettings saved_fill = getfillsettings();

    // The side's colours.
    const Color main_color = player == PLAYER_CPU ? YELLOW : LIGHTRED;
    const Color ring_color = player == PLAYER_CPU ? LIGHTGRAY : RED;

    setcolor(main_color);
    setfillstyle(SOLID_FILL, main_color);

    // The disc: its own circle, or the board hole around it.
    if (outer_ring == OuterRing::DRAWN) {
        circle(x, y, 22);
        // The fill stops at main_color, so the circle has to be closed and in that colour first.
        floodfill(x, y, main_color);
    } else {
        // Only blue stops this fill, so rings drawn before it would be painted over.
        floodfill(x, y, BLUE);
    }

    // The rings.
    setcolor(ring_color);
    circle(x, y, 18);
    circle(x, y, 15);
    circle(x, y, 8);

    setcolor(saved_color);
    setfillstyle(saved_fill.pattern, saved_fill.color);
}

namespace {
// Inner half-size, then how far the outer frame stands off to the
// left/bottom and to the right/top.
struct CapSize {
    int inner, far, near;
};

CapSize cap_size(KeyCap cap) { return cap == KeyCap::LARGE ? CapSize{15, 6, 3} : CapSize{9, 3, 2}; }
}  // namespace

void draw_key_cap(std::int16_t x, std::int16_t y, KeyCap cap) {
    const auto [inner, far, near] = cap_size(cap);
    // A LARGE cap at (100, 160) has its inner frame at 85 to 115 by 145 to 175 and its outer one
    // at 79 to 118 by 142 to 181, wider at the left and bottom.
    int il = x - inner, ir = x + inner, it = y - inner, ib = y + inner;
    int ol = il - far, orr = ir + near, ot = it - near, ob = ib + far;

    rectangle(il, it, ir, ib);
    rectangle(ol, ot, orr, ob);
    // Whitened corners read as rounded on the white background.
    for (int cx : {il, ir})
        for (int cy : {it, ib}) putpixel(cx, cy, WHITE);
    for (int cx : {ol, orr})
        for (int cy : {ot, ob}) putpixel(cx, cy, WHITE);

    if (cap != KeyCap::SMALL_LEFT_ARROW && cap != KeyCap::SMALL_RIGHT_ARROW) return;
    line(x - 5, y, x + 5, y);
    int dir = cap == KeyCap::SMALL_LEFT_ARROW ? -1 : 1;
    // The arrowhead is three upright bars, 3, 5 and 7 pixels high going back from the tip; for
    // Left they stand at x - 4, x - 3 and x - 2.
    for (int k = 1; k <= 3; ++k) line(x + dir * (5 - k), y - k, x + dir * (5 - k), y + k);
}

ClickBox key_cap_box(std::int16_t x, std::int16_t y, KeyCap cap, KeyEntry key) {
    const auto [inner, far, near] = cap_size(cap);
    return {static_cast<std::int16_t>(x - inner - far), static_cast<std::int16_t>(y - inner - near),
            static_cast<std::int16_t>(x + inner + near), static_cast<std::int16_t>(y + inner + far),
            key};
}

ClickBox with_text(ClickBox box, int x, int y, const char* text) {
    const TextSettings t = gettextsettings();
    const int w = textwidth(text), h = textheight(text);
    const int left = t.horiz == LEFT_TEXT ? x : t.horiz == RIGHT_TEXT ? x - w : x - w / 2;
    const int top = t.vert == TOP_TEXT ? y : t.vert == BOTTOM_TEXT ? y - h : y - h / 2;
    box.left = static_cast<std::int16_t>(std::min<int>(box.left, left));
    box.right = static_cast<std::int16_t>(std::max<int>(box.right, left + w));
    box.top = static_cast<std::int16_t>(std::min<int>(box.top, top));
    box.bottom = static_cast<std::int16_t>(std::max<int>(box.bottom, top + h));
    return box;
}
