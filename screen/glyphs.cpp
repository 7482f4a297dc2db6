#include "screen/glyphs.h"

#include <initializer_list>

#include "platform/graphics.h"

void draw_token(std::int16_t x, std::int16_t y, Player player, bool outer_ring) {
    // Keep what the caller had.
    int saved_color = getcolor();
    FillSettings saved_fill = getfillsettings();

    // The side's colours.
    int main_color = player == PLAYER_CPU ? 14 : 12;
    int ring_color = player == PLAYER_CPU ? 7 : 4;

    setcolor(main_color);
    setfillstyle(SOLID_FILL, main_color);

    // The disc: its own circle, or the board hole around it.
    if (outer_ring) {
        circle(x, y, 22);
        floodfill(x, y, main_color);
    } else {
        floodfill(x, y, 1);
    }

    // The rings.
    setcolor(ring_color);
    circle(x, y, 18);
    circle(x, y, 15);
    circle(x, y, 8);

    setcolor(saved_color);
    setfillstyle(saved_fill.pattern, saved_fill.color);
}

void draw_key_cap(std::int16_t x, std::int16_t y, KeyCap cap) {
    const bool large = cap == KeyCap::LARGE;
    // Inner half-size, then how far the outer frame stands off to the
    // left/bottom and to the right/top.
    int inner = large ? 15 : 9;
    int far = large ? 6 : 3;
    int near = large ? 3 : 2;
    int il = x - inner, ir = x + inner, it = y - inner, ib = y + inner;
    int ol = il - far, orr = ir + near, ot = it - near, ob = ib + far;

    rectangle(il, it, ir, ib);
    rectangle(ol, ot, orr, ob);
    // Whitened corners read as rounded on the white background.
    for (int cx : {il, ir})
        for (int cy : {it, ib}) putpixel(cx, cy, 15);
    for (int cx : {ol, orr})
        for (int cy : {ot, ob}) putpixel(cx, cy, 15);

    if (cap != KeyCap::SMALL_LEFT_ARROW && cap != KeyCap::SMALL_RIGHT_ARROW) return;
    line(x - 5, y, x + 5, y);
    int dir = cap == KeyCap::SMALL_LEFT_ARROW ? -1 : 1;
    for (int k = 1; k <= 3; ++k) line(x + dir * (5 - k), y - k, x + dir * (5 - k), y + k);
}
