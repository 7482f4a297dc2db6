// SPDX-License-Identifier: MIT
// The display operations the game draws with, under their classic BGI names.
// Everything draws into one 640 x 480 raster of palette indices (raster.h);
// the active backend shows that raster in a window or writes it to PNG.
#pragma once

#include <cstdint>

#include "platform/colors.h"

constexpr int DETECT = 0;          // initgraph: pick the driver automatically
constexpr int grOk = 0;            // graphresult after a successful initgraph
constexpr int grNotDetected = -2;  // graphresult when no display could be opened

constexpr int EMPTY_FILL = 0;  // fill with the background colour
constexpr int SOLID_FILL = 1;  // fill with the fill colour

constexpr int TRIPLEX_FONT = 1;
constexpr int SMALL_FONT = 2;
constexpr int HORIZ_DIR = 0;
constexpr int VERT_DIR = 1;  // turned 90 degrees, reading bottom to top

constexpr int LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2;       // horizontal
constexpr int BOTTOM_TEXT = 0, /* CENTER_TEXT = 1 */ TOP_TEXT = 2;  // vertical

struct FillSettings {
    int pattern;
    int color;
};

struct TextSettings {
    int font;
    int direction;
    int charsize;
    int horiz;
    int vert;
};

// Start the display; graphresult() tells whether it worked. The path names
// where driver files would live and is ignored: the drivers are built in.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();
// Mode 2 is 640 x 480 in 16 colours; resets the drawing state and clears.
void setgraphmode(int mode);
void closegraph();

void setbkcolor(int color);
int getbkcolor();
void cleardevice();
void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
FillSettings getfillsettings();
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
TextSettings gettextsettings();

void bar(int x1, int y1, int x2, int y2);  // corners in any order, inclusive
void rectangle(int x1, int y1, int x2, int y2);
void line(int x1, int y1, int x2, int y2);
void circle(int x, int y, int radius);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);  // -1 outside the screen
void floodfill(int x, int y, int border);

// text: code page 437 bytes, NUL-terminated.
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);
