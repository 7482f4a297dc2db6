// SPDX-License-Identifier: MIT
#include "platform/raster.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/machine.h"

namespace {

// Draws lines, bars, circles, fills and text into one array of palette indices, using the colours
// and styles kept beside it in the machine's drawing state. The setters change only that state,
// masking colours to 0-15, and later drawing calls read it. Outlines go through plot, which drops
// pixels off the screen, while bar and floodfill do their own clipping. A drawing call that runs
// to its end raises generation; clears, bars and texts are also announced to the sinks.
inline bool on_screen(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
}

inline void plot(int x, int y, int color) {
    if (on_screen(x, y))
        machine().raster.pixels[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(color);
}

// Only EMPTY_FILL is told apart, and it paints in the background colour. Any other pattern number
// gives solid paint in the fill colour.
int fill_color() {
    const DrawState& s = machine().raster.state;
    return s.fill.pattern == EMPTY_FILL ? s.bkcolor : s.fill.color;
}

// Bresenham's line, both ends included. dy is kept negative so that the same two tests serve every
// slope and direction. From (0,0) to (3,1), err starts at 3 - 1 = 2 and the pixels are (0,0),
// (1,0), (2,1), (3,1).
void draw_line(int x1, int y1, int x2, int y2, int color) {
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, color);
        if (x1 == x2 && y1 == y2) break;
        // Taken once for both tests: the first may change err, and the second must still judge the
        // old value. When both pass, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void stroke_sink(void*, int x1, int y1, int x2, int y2) {
    draw_line(x1, y1, x2, y2, machine().raster.state.color);
}
}  // namespace

Raster& screen_raster() { return machine().raster; }

void initgraph(int* driver, int* mode, const char* /*path*/) {
    // On failure driver and mode keep the caller's values, and only graphresult tells what
    // happened.
    if (backend().open_display()) {
        machine().raster.graph_result = grOk;
        if (driver) *driver = 9;  // VGA
        if (mode) *mode = 2;      // 640 x 480, 16 colours
        setgraphmode(2);
    } else {
        machine().raster.graph_result = grNotDetected;
    }
}

int graphresult() { return machine().raster.graph_result; }

void setgraphmode(int /*mode*/) {
    // The state goes back to its defaults first, so that the clear uses background 0 and not the
    // colour set before.
    machine().raster.state = DrawState{};
    cleardevice();
}

void closegraph() { backend().close_display(); }

void setbkcolor(int color) { machine().raster.state.bkcolor = color & 15; }
int getbkcolor() { return machine().raster.state.bkcolor; }

void cleardevice() {
    machine().raster.pixels.fill(static_cast<std::uint8_t>(machine().raster.state.bkcolor));
    ++machine().raster.generation;
    forget_shown_texts();
    notify_sinks(&Sink::screen_cleared);
}

void setcolor(int color) { machine().raster.state.color = color & 15; }
int getcolor() { return machine().raster.state.color; }

void setfillstyle(int pattern, int color) { machine().raster.state.fill = {pattern, color & 15}; }
FillSettings getfillsettings() { return machine().raster.state.fill; }

void settextstyle(int font, int direction, int charsize) {
    TextSettings& t = machine().raster.state.text;
    t.font = font;
    t.direction = direction;
    t.charsize = charsize;
}

void settextjustify(int horiz, int vert) {
    machine().raster.state.text.horiz = horiz;
    machine().raster.state.text.vert = vert;
}

TextSettings gettextsettings() { return machine().raster.state.text; }

void bar(int x1, int y1, int x2, int y2) {
    // Corners may come in either order and reach past the edge: x1 = 700 and x2 = 600 give left
    // 600 and right 639.
    int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), SCREEN_WIDTH - 1);
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), SCREEN_HEIGHT - 1);
    auto color = static_cast<std::uint8_t>(fill_color());
    for (int y = top; y <= bottom; ++y) {
        auto row = machine().raster.pixels.begin() + y * SCREEN_WIDTH;
        std::fill(row + left, row + right + 1, color);
    }
    ++machine().raster.generation;
    // The sinks get the caller's own corners, neither sorted nor clipped.
    notify_sinks(&Sink::bar_drawn, x1, y1, x2, y2);
}

void rectangle(int x1, int y1, int x2, int y2) {
    int c = machine().raster.state.color;
    draw_line(x1, y1, x2, y1, c);
    draw_line(x2, y1, x2, y2, c);
    draw_line(x2, y2, x1, y2, c);
    draw_line(x1, y2, x1, y1, c);
    ++machine().raster.generation;
}

void line(int x1, int y1, int x2, int y2) {
    draw_line(x1, y1, x2, y2, machine().raster.state.color);
    ++machine().raster.generation;
}

// Midpoint circle: an 8-connected outline that reaches exactly r on both axes.
void circle(int cx, int cy, int r) {
    int c = machine().raster.state.color;
    // The sign of d says whether x must shrink at the next y. For r = 3, (x, y) runs (3,0), (3,1),
    // (2,2), each mirrored into eight points; r = 0 plots the centre alone and a negative r plots
    // nothing.
    int x = r, y = 0, d = 1 - r;
    while (x >= y) {
        plot(cx + x, cy + y, c);
        plot(cx - x, cy + y, c);
        plot(cx + x, cy - y, c);
        plot(cx - x, cy - y, c);
        plot(cx + y, cy + x, c);
        plot(cx - y, cy + x, c);
        plot(cx + y, cy - x, c);
        plot(cx - y, cy - x, c);
        ++y;
        if (d < 0) {
            d += 2 * y + 1;
        } else {
            --x;
            d += 2 * (y - x) + 1;
        }
    }
    ++machine().raster.generation;
}

void putpixel(int x, int y, int color) {
    plot(x, y, color & 15);
    ++machine().raster.generation;
}

// Off the screen the answer is -1, which is no palette index.
int getpixel(int x, int y) {
    return on_screen(x, y) ? machine().raster.pixels[y * SCREEN_WIDTH + x] : -1;
}

// Paints the 4-connected region of non-border pixels around (x, y), whatever
// colour they hold already; a visited map, not the colour, ends the spread.
// 4-connectivity is what keeps it inside an 8-connected circle outline.
void floodfill(int x, int y, int border) {
    // Both arrays are static, being too large to put on the call stack lightly (the second takes
    // over 1.2 MB). One set therefore serves every call, and two fills must not run at once.
    static std::uint8_t visited[SCREEN_WIDTH * SCREEN_HEIGHT];
    static std::int32_t stack[SCREEN_WIDTH * SCREEN_HEIGHT];
    if (!on_screen(x, y)) return;
    auto& px = machine().raster.pixels;
    auto border_color = static_cast<std::uint8_t>(border & 15);
    if (px[y * SCREEN_WIDTH + x] == border_color) return;
    auto color = static_cast<std::uint8_t>(fill_color());
    // The map still holds the marks of the previous fill.
    std::fill(std::begin(visited), std::end(visited), 0);
    int top = 0;
    auto visit = [&](int i) {
        if (!visited[i] && px[i] != border_color) {
            // Marked when pushed, not when painted, so a pixel enters the stack at most once and
            // one slot per pixel is enough.
            visited[i] = 1;
            stack[top++] = i;
        }
    };
    visit(y * SCREEN_WIDTH + x);
    while (top > 0) {
        int i = stack[--top];
        int ix = i % SCREEN_WIDTH;
        px[i] = color;
        // The column tests stop the spread from wrapping between rows: index 640 is the left end
        // of row 1, and 639 the right end of row 0.
        if (ix > 0) visit(i - 1);
        if (ix < SCREEN_WIDTH - 1) visit(i + 1);
        if (i >= SCREEN_WIDTH) visit(i - SCREEN_WIDTH);
        if (i < SCREEN_WIDTH * (SCREEN_HEIGHT - 1)) visit(i + SCREEN_WIDTH);
    }
    ++machine().raster.generation;
}

void outtextxy(int x, int y, const char* text) {
    stroke_text(machine().raster.state.text, x, y, text, stroke_sink, nullptr);
    ++machine().raster.generation;
    notify_sinks(&Sink::text_drawn, x, y, text);
    // text_drawn goes out on every call, text_shown only when newly_shown accepts the text at this
    // place.
    if (newly_shown(x, y, text)) notify_sinks(&Sink::text_shown, x, y, text);
}

int textwidth(const char* text) { return stroke_text_width(machine().raster.state.text, text); }
int textheight(const char* text) { return stroke_text_height(machine().raster.state.text, text); }
