// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ink_boxes.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/font_glyphs.h"

namespace {

TextSettings style(int font, int direction, int size, int horiz, int vert) {
    return TextSettings{font, direction, size, horiz, vert};
}

std::vector<int> glyph_coords(int font, unsigned char c) {
    GlyphView g = font_glyph(font, c);
    return std::vector<int>(g.points, g.points + 2 * g.count);
}

InkBox glyph_ink(int font, unsigned char c) {
    GlyphView g = font_glyph(font, c);
    InkBox b;
    for (int i = 0; i < g.count; ++i)
        if (g.points[2 * i] != GLYPH_PEN_UP) b.add(g.points[2 * i], g.points[2 * i + 1]);
    return b;
}

// The code page 437 byte of a one-character literal.
unsigned char byte(const char* cp437) { return static_cast<unsigned char>(cp437[0]); }

// Every byte beyond ASCII that the texts and the name editor use.
const std::string CP437_EXTRAS = "èàòùìéç£°§"_cp437;

}  // namespace

TEST(FontGlyphs, EveryAsciiGlyphOfBothFacesIsPresent) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        for (int c = 32; c < 128; ++c) {
            GlyphView g = font_glyph(font, static_cast<unsigned char>(c));
            SCOPED_TRACE(testing::Message() << "font " << font << " byte " << c);
            EXPECT_TRUE(g.defined);
            EXPECT_GT(g.right, g.left);
            if (c > 32) {
                EXPECT_FALSE(glyph_ink(font, static_cast<unsigned char>(c)).empty());
            }
        }
        // Capitals span the cap height from the baseline up.
        InkBox h = glyph_ink(font, 'H');
        EXPECT_EQ(h.y1, HERSHEY_CAP_TOP);
        EXPECT_EQ(h.y2, HERSHEY_BASELINE);
    }
}

TEST(FontGlyphs, TriplexJGetsAWidthCoveringItsInk) {
    GlyphView j = font_glyph(TRIPLEX_FONT, 'J');
    InkBox ink = glyph_ink(TRIPLEX_FONT, 'J');
    EXPECT_GT(j.right - j.left, 0);
    EXPECT_LT(j.left, ink.x1);
    EXPECT_GT(j.right, ink.x2);
    // Drawn after "I", the J does not overlap it.
    auto boxes =
        letter_boxes(style(TRIPLEX_FONT, HORIZ_DIR, 4, LEFT_TEXT, BOTTOM_TEXT), 0, 100, "IJI");
    EXPECT_LT(boxes[0].x2, boxes[1].x1);
    EXPECT_LT(boxes[1].x2, boxes[2].x1);
}

TEST(FontGlyphs, Cp437LettersAreComposedFromTheirBaseLetters) {
    struct Case {
        unsigned char code;
        char base;
        bool accent_above;  // else below the baseline (cedilla)
    };
    const Case cases[] = {{byte("è"_cp437), 'e', true}, {byte("à"_cp437), 'a', true},
                          {byte("ò"_cp437), 'o', true}, {byte("ù"_cp437), 'u', true},
                          {byte("ì"_cp437), 'i', true}, {byte("é"_cp437), 'e', true},
                          {byte("ç"_cp437), 'c', false}};
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "font " << font << " byte " << int(c.code));
            GlyphView g = font_glyph(font, c.code);
            GlyphView base = font_glyph(font, static_cast<unsigned char>(c.base));
            ASSERT_TRUE(g.defined);
            EXPECT_EQ(g.right - g.left, base.right - base.left);
            EXPECT_NE(glyph_coords(font, c.code),
                      glyph_coords(font, static_cast<unsigned char>(c.base)));
            InkBox ink = glyph_ink(font, c.code),
                   base_ink = glyph_ink(font, static_cast<unsigned char>(c.base));
            if (c.accent_above) {
                EXPECT_LT(ink.y1, -5);  // above the x-height
            } else {
                EXPECT_GT(ink.y2, base_ink.y2);
            }
        }
        // The accented i has no dot: nothing of it lies between the accent and the stem.
        GlyphView i = font_glyph(font, byte("ì"_cp437));
        int stem_top = 99;
        for (int k = 0; k < i.count; ++k)
            if (i.points[2 * k] != GLYPH_PEN_UP && i.points[2 * k + 1] >= -5)
                stem_top = std::min(stem_top, int(i.points[2 * k + 1]));
        EXPECT_EQ(stem_top, -5);
        // Acute and grave lean opposite ways.
        EXPECT_NE(glyph_coords(font, byte("é"_cp437)), glyph_coords(font, byte("è"_cp437)));
    }
}

TEST(FontGlyphs, DegreeSectionAndPoundHaveGlyphs) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        EXPECT_EQ(glyph_coords(font, byte("°"_cp437)), glyph_coords(font, 127));
        for (unsigned char c : {byte("£"_cp437), byte("§"_cp437)}) {
            GlyphView g = font_glyph(font, c);
            InkBox ink = glyph_ink(font, c);
            EXPECT_TRUE(g.defined);
            EXPECT_GT(g.right, g.left);
            // Standing on the baseline with capital height.
            EXPECT_LE(ink.y1, HERSHEY_CAP_TOP + 1);
            EXPECT_EQ(ink.y2, HERSHEY_BASELINE);
            EXPECT_GT(ink.x1, g.left);
            EXPECT_LT(ink.x2, g.right);
        }
    }
    EXPECT_NE(glyph_coords(TRIPLEX_FONT, byte("§"_cp437)),
              glyph_coords(SMALL_FONT, byte("§"_cp437)));
}

namespace {
// The distinct x of the upright strokes of a glyph longer than half its
// ink's height: its stems.
std::vector<int> stems(int font, unsigned char c) {
    const GlyphView g = font_glyph(font, c);
    const InkBox ink = glyph_ink(font, c);
    std::vector<int> xs;
    for (int i = 0; i + 1 < g.count; ++i) {
        const std::int8_t* a = g.points + 2 * i;
        const std::int8_t* b = a + 2;
        if (a[0] == GLYPH_PEN_UP || b[0] == GLYPH_PEN_UP || a[0] != b[0]) continue;
        if (2 * std::abs(a[1] - b[1]) > ink.y2 - ink.y1) xs.push_back(a[0]);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}
}  // namespace

TEST(FontGlyphs, TheCaretIsAWedgeAtTheTopNotAnArrow) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        SCOPED_TRACE(testing::Message() << "font " << font);
        const InkBox caret = glyph_ink(font, '^');
        EXPECT_EQ(caret.y1, HERSHEY_CAP_TOP);
        // No stem: the ink ends above the lower-case letters' tops.
        EXPECT_LE(caret.y2, glyph_ink(font, 'x').y1);
        // Symmetric round its apex.
        const GlyphView g = font_glyph(font, '^');
        EXPECT_EQ(caret.x1, -caret.x2);
        EXPECT_EQ(g.left, -g.right);
    }
}

TEST(FontGlyphs, TriplexBracketsAndBackslashAreAsBoldAsItsLetters) {
    // Triplex stems are three strokes side by side, as in its "I".
    EXPECT_EQ(stems(TRIPLEX_FONT, 'I').size(), 3u);
    EXPECT_EQ(stems(TRIPLEX_FONT, '[').size(), 3u);
    EXPECT_EQ(stems(TRIPLEX_FONT, ']').size(), 3u);
    // The backslash is the slash mirrored.
    const GlyphView slash = font_glyph(TRIPLEX_FONT, '/');
    const GlyphView backslash = font_glyph(TRIPLEX_FONT, '\\');
    ASSERT_EQ(backslash.count, slash.count);
    EXPECT_EQ(backslash.left, -slash.right);
    EXPECT_EQ(backslash.right, -slash.left);
    for (int i = 0; i < slash.count; ++i) {
        if (slash.points[2 * i] == GLYPH_PEN_UP) continue;
        EXPECT_EQ(backslash.points[2 * i], -slash.points[2 * i]) << "point " << i;
        EXPECT_EQ(backslash.points[2 * i + 1], slash.points[2 * i + 1]) << "point " << i;
    }
    // The small font's single-line letters keep the files' brackets.
    EXPECT_EQ(stems(SMALL_FONT, '[').size(), 2u);
}

TEST(FontLayout, BytesWithoutAGlyphDrawNothingAndAdvanceLikeASpace) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        TextSettings s = style(font, HORIZ_DIR, 6, LEFT_TEXT, CENTER_TEXT);
        for (const char* odd : {"a\xC8z", "a\x01z", "a\xFFz", "a\x80z"}) {
            EXPECT_FALSE(font_glyph(font, static_cast<unsigned char>(odd[1])).defined);
            EXPECT_EQ(stroke_text_width(s, odd), stroke_text_width(s, "a z"));
            EXPECT_EQ(text_segments(s, 10, 50, odd), text_segments(s, 10, 50, "a z"));
        }
        // Every byte the texts and the name editor use has a glyph of its own.
        for (char c : CP437_EXTRAS) {
            EXPECT_TRUE(font_glyph(font, static_cast<unsigned char>(c)).defined)
                << int(static_cast<unsigned char>(c));
        }
    }
}

TEST(FontLayout, WidthIsTheAdvanceAndHeightTheCapHeight) {
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        for (int size : {4, 6, 9}) {
            TextSettings s = style(font, HORIZ_DIR, size, LEFT_TEXT, BOTTOM_TEXT);
            EXPECT_EQ(stroke_text_width(s, ""), 0);
            EXPECT_TRUE(text_segments(s, 0, 0, "").empty());
            // A capital drawn on the baseline fills the cap height exactly.
            InkBox h = text_ink(s, 100, 200, "H");
            EXPECT_EQ(h.y2, 200);
            EXPECT_EQ(h.y2 - h.y1, stroke_text_height(s, "H"));
            // The advance holds the ink with the side bearings; widths add up
            // to within a pixel of rounding.
            InkBox hh = text_ink(s, 100, 200, "HH");
            int w = stroke_text_width(s, "HH");
            EXPECT_GT(hh.x1, 100);
            EXPECT_LT(hh.x2, 100 + w);
            EXPECT_NEAR(w, 2 * stroke_text_width(s, "H"), 1);
            EXPECT_NEAR(stroke_text_width(s, "Lumbo 4"),
                        stroke_text_width(s, "Lumbo") + stroke_text_width(s, " 4"), 1);
        }
    }
}

TEST(FontLayout, WordSpacesAreWiderThanTheFilesSpaces) {
    // The layouts set key letters and row parts apart with spaces; the files'
    // 16-unit space is too narrow for them.
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        TextSettings s = style(font, HORIZ_DIR, 4, LEFT_TEXT, BOTTOM_TEXT);
        GlyphView space = font_glyph(font, ' ');
        std::string same_as_file_space;
        for (int c = 33; c < 127 && same_as_file_space.empty(); ++c) {
            GlyphView g = font_glyph(font, static_cast<unsigned char>(c));
            if (g.right - g.left == space.right - space.left)
                same_as_file_space = std::string(20, char(c));
        }
        ASSERT_FALSE(same_as_file_space.empty());
        EXPECT_GT(stroke_text_width(s, std::string(20, ' ').c_str()),
                  stroke_text_width(s, same_as_file_space.c_str()) + 20);
    }
}

TEST(FontLayout, ScaleIsLinearInSize) {
    const std::string text = "Regole del gioco è così";
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        TextSettings s4 = style(font, HORIZ_DIR, 4, LEFT_TEXT, BOTTOM_TEXT);
        int w4 = stroke_text_width(s4, text.c_str());
        int h4 = stroke_text_height(s4, "H");
        InkBox ink4 = text_ink(s4, 0, 300, text);
        for (int size : {1, 2, 5, 6, 7, 8, 9, 12}) {
            SCOPED_TRACE(testing::Message() << "font " << font << " size " << size);
            TextSettings s = style(font, HORIZ_DIR, size, LEFT_TEXT, BOTTOM_TEXT);
            // Each figure is rounded once at its own size, so size 4's rounding
            // error grows with the ratio.
            const double once = 0.5 + 0.5 * size / 4.0;
            EXPECT_NEAR(stroke_text_width(s, text.c_str()), w4 * size / 4.0, once);
            EXPECT_NEAR(stroke_text_height(s, "H"), h4 * size / 4.0, once);
            InkBox ink = text_ink(s, 0, 300, text);
            EXPECT_NEAR(ink.x2 - ink.x1, (ink4.x2 - ink4.x1) * size / 4.0, 2 * once);
            EXPECT_NEAR(300 - ink.y1, (300 - ink4.y1) * size / 4.0, once);
        }
        // Size 8 is exactly size 4 doubled about the anchor.
        TextSettings s8 = style(font, HORIZ_DIR, 8, LEFT_TEXT, BOTTOM_TEXT);
        std::vector<Segment> small = text_segments(s4, 0, 0, text),
                             big = text_segments(s8, 0, 0, text);
        ASSERT_EQ(small.size(), big.size());
        for (std::size_t k = 0; k < small.size(); ++k) {
            EXPECT_NEAR(big[k].x1, 2 * small[k].x1, 1);
            EXPECT_NEAR(big[k].y1, 2 * small[k].y1, 1);
        }
    }
    // The triplex face is the larger of the two at equal size.
    EXPECT_GT(stroke_text_height(style(TRIPLEX_FONT, 0, 4, 0, 0), "H"),
              2 * stroke_text_height(style(SMALL_FONT, 0, 4, 0, 0), "H"));
}

TEST(FontLayout, HorizontalJustificationsPlaceTheText) {
    const char* text = "Partita difficile";
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        for (int size : {4, 7}) {
            TextSettings left = style(font, HORIZ_DIR, size, LEFT_TEXT, BOTTOM_TEXT);
            int w = stroke_text_width(left, text);
            std::vector<Segment> at_left = text_segments(left, 300, 200, text);
            struct Case {
                int horiz;
                int start;  // where the text's advance begins
            };
            for (Case c : {Case{CENTER_TEXT, 300 - w / 2}, Case{RIGHT_TEXT, 300 - w}}) {
                TextSettings s = left;
                s.horiz = c.horiz;
                EXPECT_EQ(text_segments(s, 300, 200, text),
                          text_segments(left, c.start, 200, text));
            }
            // Vertically: bottom puts the baseline on y, centre 16 units below it,
            // top 32 units below it (so the cell's top is at y).
            int h = stroke_text_height(left, "H");
            struct VCase {
                int vert;
                int baseline;
            };
            const double unit = h / 21.0;
            for (VCase c : {VCase{BOTTOM_TEXT, 200}, VCase{CENTER_TEXT, 200 + int(16 * unit + 0.5)},
                            VCase{TOP_TEXT, 200 + int(32 * unit + 0.5)}}) {
                TextSettings s = left;
                s.vert = c.vert;
                InkBox ink = text_ink(s, 300, 200, "H");
                EXPECT_NEAR(ink.y2, c.baseline, 1) << "vert " << c.vert;
                EXPECT_NEAR(ink.y1, c.baseline - h, 1);
                if (c.vert == TOP_TEXT) {
                    EXPECT_GT(ink.y1, 200);
                }
            }
            EXPECT_FALSE(at_left.empty());
        }
    }
}

TEST(FontLayout, VerticalTextIsTheHorizontalTurnedCounterClockwise) {
    // Along the text, horizontal left/centre/right correspond to vertical
    // bottom/centre/top; across it, horizontal bottom/centre/top (baseline
    // side) to vertical right/centre/left.
    const std::string texts[] = {"Lumbo 4", "X   Torna al titolo.", "è à ò ù ì é ç £ ° §"_cp437};
    const int along_h[] = {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT};
    const int along_v[] = {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT};
    const int across_h[] = {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT};
    const int across_v[] = {RIGHT_TEXT, CENTER_TEXT, LEFT_TEXT};
    const int x = 50, y = 394;
    for (int font : {TRIPLEX_FONT, SMALL_FONT}) {
        for (const std::string& text : texts) {
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) {
                    std::vector<Segment> hz = text_segments(
                        style(font, HORIZ_DIR, 8, along_h[a], across_h[b]), x, y, text);
                    std::vector<Segment> vt = text_segments(
                        style(font, VERT_DIR, 8, across_v[b], along_v[a]), x, y, text);
                    ASSERT_EQ(hz.size(), vt.size());
                    for (std::size_t k = 0; k < hz.size(); ++k) {
                        Segment turned{x + (hz[k].y1 - y), y - (hz[k].x1 - x), x + (hz[k].y2 - y),
                                       y - (hz[k].x2 - x)};
                        ASSERT_EQ(vt[k], turned) << "segment " << k << " a " << a << " b " << b;
                    }
                }
            }
        }
    }
    // Bottom justification: the text starts at y and runs upward, its
    // glyphs' tops facing the left; centred across x with the baseline to the right.
    TextSettings title = style(TRIPLEX_FONT, VERT_DIR, 8, CENTER_TEXT, BOTTOM_TEXT);
    std::vector<InkBox> boxes = letter_boxes(title, x, y, "Lumbo 4");
    EXPECT_LE(boxes[0].y2, y);
    EXPECT_GE(boxes[0].y2, y - 6);  // the L's side bearing
    EXPECT_LT(boxes[6].y1, boxes[0].y1);
    EXPECT_GE(ink_of(boxes, 0, 7).y1, y - stroke_text_width(title, "Lumbo 4"));
    // The L's foot (baseline side) is to the right of x, its top to the left.
    EXPECT_GT(boxes[0].x2, x);
    EXPECT_LT(boxes[0].x1, x + 16);
}

TEST(FontLayout, SameInputSameStrokes) {
    TextSettings s = style(SMALL_FONT, HORIZ_DIR, 6, CENTER_TEXT, CENTER_TEXT);
    const char* text = "gettone: la riga  occupata  è  la prima"_cp437;
    std::vector<Segment> first = text_segments(s, 25, 100, text);
    EXPECT_EQ(first, text_segments(s, 25, 100, text));
    // Moving the anchor moves every stroke by exactly as much.
    std::vector<Segment> moved = text_segments(s, 125, 60, text);
    ASSERT_EQ(first.size(), moved.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(moved[k], (Segment{first[k].x1 + 100, first[k].y1 - 40, first[k].x2 + 100,
                                     first[k].y2 - 40}));
    }
}
