// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics.h"
#include "platform/raster.h"
#include "screen/glyphs.h"

namespace {
// Draws tokens and key caps on an in-memory screen and reads single pixels back to check their
// shape and colours. The raster is global, so the fixture replaces it before each test and clears
// it to colour 15; a pixel that still reads 15 was left blank or whitened. The background colour
// has to be set before the clear, which paints with it. Each test then sets its own drawing state,
// because the glyphs must give that state back or take their colour from it.
class GlyphTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_raster() = Raster{};
        setbkcolor(15);
        cleardevice();
    }
};

struct TokenCase {
    Player player;
    int main_color, ring_color;
};

TEST_F(GlyphTest, TokenWithOuterRingIsADiscWithThreeRingsAndRestoresState) {
    for (TokenCase c : {TokenCase{PLAYER_USER, 12, 4}, TokenCase{PLAYER_CPU, 14, 7}}) {
        cleardevice();
        // Colours 8 and 9 belong to neither token, so a state that draw_token failed to restore
        // would show in the checks below.
        setcolor(8);
        setfillstyle(EMPTY_FILL, 9);
        draw_token(100, 100, c.player, OuterRing::DRAWN);
        EXPECT_EQ(getcolor(), 8);
        EXPECT_EQ(getfillsettings().pattern, EMPTY_FILL);
        EXPECT_EQ(getfillsettings().color, 9);
        for (int r : {18, 15, 8}) {
            EXPECT_EQ(getpixel(100 + r, 100), c.ring_color) << r;
            EXPECT_EQ(getpixel(100, 100 - r), c.ring_color) << r;
        }
        // Distance 22 is the last pixel of the disc; at 23 the background begins.
        for (int d : {0, 5, 12, 20, 22}) EXPECT_EQ(getpixel(100 - d, 100), c.main_color) << d;
        EXPECT_EQ(getpixel(100 + 23, 100), 15);
        // Only the two colours, and nothing outside radius 22.
        for (int y = 70; y <= 130; ++y)
            for (int x = 70; x <= 130; ++x) {
                int p = getpixel(x, y);
                double d = std::hypot(x - 100, y - 100);
                // The band from 21.5 to 22.5 is left unchecked, since the rounding of the edge
                // decides its pixels. At offset (15, 15) the distance is 21.2 and must be token;
                // at (16, 16) it is 22.6 and must be background.
                if (d > 22.5) {
                    EXPECT_EQ(p, 15) << x << "," << y;
                } else if (d < 21.5) {
                    EXPECT_TRUE(p == c.main_color || p == c.ring_color) << x << "," << y;
                }
            }
    }
}

TEST_F(GlyphTest, TokenWithoutRingFillsTheWholeHoleOverAnythingInside) {
    setcolor(1);
    circle(320, 367, 23);
    setfillstyle(SOLID_FILL, 9);
    // The seed lies about 70 pixels from the hole's centre, outside the circle, so the fill stops
    // at the outline and the hole stays empty.
    floodfill(300, 300, 1);  // the board face around the hole
    setfillstyle(SOLID_FILL, 15);
    bar(310, 360, 330, 375);  // leftovers of a previous blink inside the hole
    draw_token(320, 367, PLAYER_CPU, OuterRing::NONE);
    int yellow = 0;
    for (int y = 343; y <= 391; ++y)
        for (int x = 296; x <= 344; ++x) {
            double d = std::hypot(x - 320, y - 367);
            int p = getpixel(x, y);
            if (d < 21.5) {
                EXPECT_TRUE(p == 14 || p == 7) << x << "," << y;
                yellow += p == 14;
            }
            if (d > 23.5) {
                EXPECT_EQ(p, 9) << x << "," << y;
            }
        }
    // A disc of radius 21.5 covers about 1450 pixels, so this asks that the main colour, and not
    // the rings, fills most of it.
    EXPECT_GT(yellow, 1000);
}

TEST_F(GlyphTest, KeyCapFramesWithWhitenedCorners) {
    setcolor(8);
    draw_key_cap(100, 160, KeyCap::LARGE);
    EXPECT_EQ(getpixel(100 - 15, 160), 8);
    EXPECT_EQ(getpixel(100 + 15, 150), 8);
    // The outer frame is off centre: it reaches 21 pixels to the left and down but 18 to the right
    // and up.
    EXPECT_EQ(getpixel(100 - 21, 160), 8);
    EXPECT_EQ(getpixel(100 + 18, 160), 8);
    EXPECT_EQ(getpixel(100, 160 - 18), 8);
    EXPECT_EQ(getpixel(100, 160 + 21), 8);
    for (auto [x, y] : {std::pair{85, 145},
                        {85, 175},
                        {115, 145},
                        {115, 175},
                        {79, 142},
                        {79, 181},
                        {118, 142},
                        {118, 181}})
        EXPECT_EQ(getpixel(x, y), 15) << x << "," << y;
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 841 of them.
    for (int x = 86; x <= 114; ++x)
        for (int y = 146; y <= 174; ++y) ASSERT_EQ(getpixel(x, y), 15) << "no arrow inside";
    EXPECT_EQ(getcolor(), 8);
}

TEST_F(GlyphTest, SmallCapArrowsPointWhereAsked) {
    setcolor(1);
    draw_key_cap(53, 453, KeyCap::SMALL);
    for (int x = 45; x <= 61; ++x) EXPECT_EQ(getpixel(x, 453), 15) << "bare frame";
    EXPECT_EQ(getpixel(53 - 12, 453), 1);
    EXPECT_EQ(getpixel(53 + 11, 453), 1);
    EXPECT_EQ(getpixel(53, 453 + 12), 1);
    EXPECT_EQ(getpixel(53 - 12, 453 + 12), 15);

    draw_key_cap(408, 453, KeyCap::SMALL_RIGHT_ARROW);
    draw_key_cap(390, 300, KeyCap::SMALL_LEFT_ARROW);
    for (int x = 403; x <= 413; ++x) EXPECT_EQ(getpixel(x, 453), 1);
    EXPECT_EQ(getpixel(410, 450), 1);  // widest part of the head, behind the tip
    EXPECT_EQ(getpixel(410, 456), 1);
    // The same height on the other side of the centre is blank, which tells a right arrow from a
    // left one.
    EXPECT_EQ(getpixel(406, 450), 15);
    EXPECT_EQ(getpixel(388, 297), 1);
    EXPECT_EQ(getpixel(392, 297), 15);
    EXPECT_EQ(getpixel(384, 300), 15);  // the tip is at x - 5
    EXPECT_EQ(getpixel(385, 300), 1);
}
}  // namespace
