// SPDX-License-Identifier: MIT
// Lays out the two stroked fonts. Everything is integer: a font unit is
// unit_px/1000 pixel at size 4 (along and across the text) and grows
// linearly with the size, and every
// coordinate is rounded once, from the text's anchor, to the nearest pixel.
#include "platform/font.h"

#include <cstdint>

#include "platform/font_glyphs.h"

namespace {
#include "hershey_glyphs.inc"

struct FontMetrics {
    const GlyphRecord* glyphs;
    const std::int8_t* points;
    int unit_px_along;   // pixels per 1000 font units at size 4, along the text...
    int unit_px_across;  // ...and across it
    int space_units;     // advance of a space and of bytes without a glyph
};

// The files' spaces (16 units) are too narrow for the screens' layouts,
// which set words and key letters apart with spaces. The small font is also
// set a little condensed: its rows are justified at both margins with
// doubled spaces, and at full width their two halves would meet.
constexpr FontMetrics TRIPLEX{TRIPLEX_GLYPHS, TRIPLEX_POINTS, 870, 870, 19};
constexpr FontMetrics SMALL{SIMPLEX_GLYPHS, SIMPLEX_POINTS, 332, 360, 30};

// Text cells are 32 units tall: the bottom is the baseline, the centre 16
// units above it, the top 32 above; capitals take the lower 21.
constexpr int CELL_HALF = 16;
constexpr int CAP_HEIGHT = HERSHEY_BASELINE - HERSHEY_CAP_TOP;

const FontMetrics& metrics(int font) { return font == SMALL_FONT ? SMALL : TRIPLEX; }

struct Scale {
    long long num;  // unit_px * size
    static constexpr long long DEN = 4000;
    int px(long long units) const {
        long long n = units * num;
        return static_cast<int>(n >= 0 ? (n + DEN / 2) / DEN : -((-n + DEN / 2) / DEN));
    }
};

int size_of(const TextSettings& style) { return style.charsize < 1 ? 1 : style.charsize; }

Scale along_scale(const TextSettings& style) {
    return Scale{static_cast<long long>(metrics(style.font).unit_px_along) * size_of(style)};
}

Scale across_scale(const TextSettings& style) {
    return Scale{static_cast<long long>(metrics(style.font).unit_px_across) * size_of(style)};
}

int advance_units(const FontMetrics& font, unsigned char c) {
    const GlyphRecord& glyph = font.glyphs[c];
    if (c == ' ' || !glyph.defined) return font.space_units;
    return glyph.right - glyph.left;
}

long long text_units(const FontMetrics& font, const char* text) {
    long long units = 0;
    for (const char* p = text; *p; ++p)
        units += advance_units(font, static_cast<unsigned char>(*p));
    return units;
}

// Offset, in units, from the anchor's cross position to Hershey y = 0.
int cross_offset(int justify_low_high) {
    switch (justify_low_high) {
        case 0: return -HERSHEY_BASELINE;                  // anchor on the baseline
        case 1: return CELL_HALF - HERSHEY_BASELINE;       // anchor at the cell's centre
        default: return 2 * CELL_HALF - HERSHEY_BASELINE;  // anchor at the cell's top
    }
}

}  // namespace

GlyphView font_glyph(int font, unsigned char c) {
    const FontMetrics& m = metrics(font);
    const GlyphRecord& g = m.glyphs[c];
    return GlyphView{g.left, g.right, m.points + 2 * g.start, g.count, g.defined};
}

int stroke_text_width(const TextSettings& style, const char* text) {
    return along_scale(style).px(text_units(metrics(style.font), text));
}

int stroke_text_height(const TextSettings& style, const char*) {
    return across_scale(style).px(CAP_HEIGHT);
}

void stroke_text(const TextSettings& style, int x, int y, const char* text, StrokeSink sink,
                 void* context) {
    const FontMetrics& m = metrics(style.font);
    const Scale s = along_scale(style);
    const Scale t = across_scale(style);
    const int width = s.px(text_units(m, text));
    const bool vertical = style.direction == VERT_DIR;

    // Along the writing direction the start of the text; across it the
    // anchor and the offset that brings Hershey y = 0 to it.
    int start, anchor, offset;
    if (!vertical) {
        start = style.horiz == CENTER_TEXT  ? x - width / 2
                : style.horiz == RIGHT_TEXT ? x - width
                                            : x;
        anchor = y;
        offset = cross_offset(style.vert == CENTER_TEXT ? 1 : style.vert == TOP_TEXT ? 2 : 0);
    } else {
        // Reading bottom to top; the glyphs' tops face the left.
        start = style.vert == CENTER_TEXT ? y + width / 2 : style.vert == TOP_TEXT ? y + width : y;
        anchor = x;
        offset = cross_offset(style.horiz == CENTER_TEXT ? 1 : style.horiz == LEFT_TEXT ? 2 : 0);
    }

    long long pen = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const GlyphRecord& g = m.glyphs[c];
        if (g.defined && c != ' ') {
            const std::int8_t* pt = m.points + 2 * g.start;
            bool down = false;
            int last_x = 0, last_y = 0;
            for (int i = 0; i < g.count; ++i, pt += 2) {
                if (pt[0] == GLYPH_PEN_UP) {
                    down = false;
                    continue;
                }
                const int along = s.px(pen + pt[0] - g.left);
                const int across = t.px(pt[1] + offset);
                const int sx = vertical ? anchor + across : start + along;
                const int sy = vertical ? start - along : anchor + across;
                const bool lone = !down && (i + 1 == g.count || pt[2] == GLYPH_PEN_UP);
                if (down || lone) sink(context, down ? last_x : sx, down ? last_y : sy, sx, sy);
                last_x = sx;
                last_y = sy;
                down = true;
            }
        }
        pen += advance_units(m, c);
    }
}
