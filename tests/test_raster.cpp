// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/graphics.h"
#include "platform/raster.h"

namespace {
// Draws with the graphics calls on the one shared screen, then checks the result by reading single
// pixels and by counting the pixels of a colour over the whole picture. The counts catch stray
// pixels that a few probes would miss. Colour and fill style are state that lasts from call to
// call, even across cleardevice, so a test sets them once and clears between steps. The fixture
// replaces the screen before each test, which keeps drawing and settings from leaking into the
// next.
class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_raster() = Raster{};
        // The background must be set before clearing, since cleardevice paints with it. The tests
        // rely on untouched pixels being 15.
        setbkcolor(15);
        cleardevice();
    }
    static int count(int color) {
        const Pixels& p = screen_raster().pixels;
        return static_cast<int>(std::count(p.begin(), p.end(), color));
    }
};

TEST_F(RasterTest, CircleReachesExactlyItsRadiusOnTheAxes) {
    setcolor(1);
    for (int r : {8, 15, 18, 22, 23}) {
        cleardevice();
        circle(320, 240, r);
        EXPECT_EQ(getpixel(320 + r, 240), 1) << r;
        EXPECT_EQ(getpixel(320 - r, 240), 1) << r;
        EXPECT_EQ(getpixel(320, 240 + r), 1) << r;
        EXPECT_EQ(getpixel(320, 240 - r), 1) << r;
        // One pixel further out must still be background, or a circle drawn too large could pass
        // the checks on the axes.
        EXPECT_EQ(getpixel(320 + r + 1, 240), 15) << r;
        EXPECT_EQ(getpixel(320, 240 - r - 1), 15) << r;
        // Round: every outline pixel lies within half a pixel of the radius.
        for (int y = 240 - r; y <= 240 + r; ++y)
            for (int x = 320 - r; x <= 320 + r; ++x)
                if (getpixel(x, y) == 1) {
                    double d = std::hypot(x - 320, y - 240);
                    EXPECT_NEAR(d, r, 0.75) << r << " at " << x << "," << y;
                }
    }
}

TEST_F(RasterTest, BarTakesCornersInAnyOrderInclusive) {
    const int corners[][4] = {
        {10, 20, 30, 40}, {30, 40, 10, 20}, {10, 40, 30, 20}, {30, 20, 10, 40}};
    for (const auto& c : corners) {
        cleardevice();
        setfillstyle(SOLID_FILL, 9);
        bar(c[0], c[1], c[2], c[3]);
        // Both edges count: x from 10 to 30 is 21 columns and y from 20 to 40 is 21 rows, so 441
        // pixels in each corner order.
        EXPECT_EQ(count(9), 21 * 21);
        EXPECT_EQ(getpixel(10, 20), 9);
        EXPECT_EQ(getpixel(30, 40), 9);
        EXPECT_EQ(getpixel(31, 40), 15);
    }
}

TEST_F(RasterTest, EmptyFillPaintsTheBackground) {
    // The whole screen is covered in colour 4 first, so that each pixel of 15 counted later must
    // come from the second bar.
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 639, 479);
    setfillstyle(EMPTY_FILL, 9);  // the colour is ignored
    bar(100, 100, 109, 109);
    EXPECT_EQ(count(15), 100);
    EXPECT_EQ(getpixel(105, 105), 15);
}

TEST_F(RasterTest, DrawingOutsideTheScreenIsClipped) {
    setcolor(2);
    setfillstyle(SOLID_FILL, 2);
    bar(-50, -50, 5, 5);  // as the screens do with bar(0, 0, 640, 480)
    // Of -50 to 5 only 0 to 5 is on the screen, in both directions: 6 x 6 pixels. The bar at the
    // other corner keeps 630 to 639 by 470 to 479, which is 100.
    EXPECT_EQ(count(2), 36);
    cleardevice();
    bar(630, 470, 700, 500);
    EXPECT_EQ(count(2), 100);
    cleardevice();
    line(-10, 10, 10, 10);
    EXPECT_EQ(count(2), 11);
    cleardevice();
    circle(0, 0, 10);
    putpixel(-1, 5, 2);
    putpixel(640, 5, 2);
    EXPECT_GT(count(2), 0);
    // Reading outside the screen gives -1, a value apart from the colours drawn here.
    EXPECT_EQ(getpixel(-1, 5), -1);
    EXPECT_EQ(getpixel(640, 479), -1);
}

TEST_F(RasterTest, RectangleAndLineAreOnePixelOutlines) {
    setcolor(1);
    rectangle(137, 80, 503, 394);
    // The top and bottom are 367 pixels each. The sides leave out the corners already counted, 313
    // each, for 1360 in all.
    EXPECT_EQ(count(1), 2 * (503 - 137 + 1) + 2 * (394 - 80 - 1));
    EXPECT_EQ(getpixel(138, 81), 15);
    cleardevice();
    line(0, 0, 9, 3);
    // The line is longer across than down, so it has one pixel in each of its 10 columns.
    EXPECT_EQ(count(1), 10);
}

TEST_F(RasterTest, FloodfillPaintsThroughPixelsAlreadyOfTheFillColour) {
    setcolor(1);
    circle(200, 200, 23);
    setfillstyle(SOLID_FILL, 12);
    // A patch of the fill colour and one of another colour inside the hole.
    bar(195, 195, 199, 199);
    setfillstyle(SOLID_FILL, 7);
    bar(201, 201, 205, 205);
    setfillstyle(SOLID_FILL, 12);
    // The start lies between the two patches, on background. Only colour 1 stops the fill, so the
    // patch of 7 must be painted over too.
    floodfill(200, 200, 1);
    int inside = 0, outside_changed = 0;
    for (int y = 170; y <= 230; ++y)
        for (int x = 170; x <= 230; ++x) {
            int p = getpixel(x, y);
            if (p == 1) continue;
            // Pixels between 22.5 and 23.5 from the centre are left unjudged, as the outline runs
            // there. The disc inside 22.5 has about 1590 pixels, hence the bound of 1500 below.
            bool in = std::hypot(x - 200, y - 200) < 22.5;
            if (in) inside += p == 12;
            if (!in && std::hypot(x - 200, y - 200) > 23.5) outside_changed += p != 15;
        }
    EXPECT_EQ(count(7), 0);
    EXPECT_EQ(outside_changed, 0);
    EXPECT_GT(inside, 1500);
    // Solid white refills the same hole completely.
    setfillstyle(SOLID_FILL, 15);
    floodfill(210, 200, 1);
    EXPECT_EQ(count(12), 0);
}

// Outline pixels on a slope may touch only at their corners. A fill that also stepped diagonally
// would slip out between them, and where that happens depends on the radius, so many are tried.
TEST_F(RasterTest, FloodfillNeverLeaksThroughTheDiagonalStepsOfACircle) {
    setcolor(1);
    for (int r = 3; r <= 40; ++r) {
        cleardevice();
        circle(320, 240, r);
        setfillstyle(SOLID_FILL, 9);
        floodfill(320, 240, 1);
        EXPECT_EQ(getpixel(0, 0), 15) << r;
        EXPECT_EQ(getpixel(320 + r + 1, 240), 15) << r;
        // The whole outside is still white: count all pixels changed.
        EXPECT_EQ(count(15) + count(1) + count(9), SCREEN_WIDTH * SCREEN_HEIGHT);
        // A disc has about 3.14 x r x r pixels, so a fill that stays inside fits under this bound.
        // At radius 40 it is 5120, while a leak would flood most of the 307200 on the screen.
        EXPECT_LT(count(9), 3.2 * r * r) << r;
    }
}

TEST_F(RasterTest, FloodfillStartingOnTheBorderDoesNothingAndFillsWholeScreenRegions) {
    setcolor(1);
    rectangle(10, 10, 20, 20);
    setfillstyle(SOLID_FILL, 4);
    floodfill(10, 10, 1);
    EXPECT_EQ(count(4), 0);
    floodfill(300, 300, 1);  // the region outside the frame: the whole screen but 121 pixels
    // The frame and its inside, 10 to 20 both ways, make the 11 x 11 pixels that stay unfilled.
    EXPECT_EQ(count(4), SCREEN_WIDTH * SCREEN_HEIGHT - 11 * 11);
}

TEST_F(RasterTest, SetgraphmodeRestoresDefaultsAndGenerationTracksDrawing) {
    setcolor(3);
    setfillstyle(EMPTY_FILL, 2);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    setgraphmode(2);
    EXPECT_EQ(getcolor(), 15);
    EXPECT_EQ(getfillsettings().pattern, SOLID_FILL);
    EXPECT_EQ(gettextsettings().horiz, LEFT_TEXT);
    // Taken after setgraphmode, so that whatever the mode change does to the counter plays no part
    // in the comparisons below.
    std::uint32_t g = screen_raster().generation;
    setcolor(4);
    EXPECT_EQ(screen_raster().generation, g);  // state alone changes no picture
    putpixel(1, 1, 4);
    EXPECT_GT(screen_raster().generation, g);
}
}  // namespace
