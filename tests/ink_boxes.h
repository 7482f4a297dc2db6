// SPDX-License-Identifier: MIT
// Test helpers: the ink of laid-out text, letter by letter, collected from
// the segments stroke_text hands to its sink.
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/font_glyphs.h"

struct InkBox {
    int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
    bool empty() const { return x1 > x2; }
    void add(int x, int y) {
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
    }
    void add(const InkBox& b) {
        if (b.empty()) return;
        add(b.x1, b.y1);
        add(b.x2, b.y2);
    }
};

struct Segment {
    int x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
};

inline void collect_segment(void* context, int x1, int y1, int x2, int y2) {
    static_cast<std::vector<Segment>*>(context)->push_back({x1, y1, x2, y2});
}

inline std::vector<Segment> text_segments(const TextSettings& style, int x, int y,
                                          const std::string& text) {
    std::vector<Segment> out;
    stroke_text(style, x, y, text.c_str(), collect_segment, &out);
    return out;
}

// How many sink calls a glyph makes: one per pair of neighbouring pen-down
// points, one for a point standing alone.
inline int glyph_segments(int font, unsigned char c) {
    GlyphView g = font_glyph(font, c);
    if (!g.defined || c == ' ') return 0;
    int n = 0;
    for (int i = 0; i < g.count; ++i) {
        if (g.points[2 * i] == GLYPH_PEN_UP) continue;
        bool prev = i > 0 && g.points[2 * i - 2] != GLYPH_PEN_UP;
        bool next = i + 1 < g.count && g.points[2 * i + 2] != GLYPH_PEN_UP;
        if (prev || !next) ++n;
    }
    return n;
}

// The ink of every letter of the text, as outtextxy would place it.
inline std::vector<InkBox> letter_boxes(const TextSettings& style, int x, int y,
                                        const std::string& text) {
    std::vector<Segment> segs = text_segments(style, x, y, text);
    std::vector<InkBox> boxes;
    std::size_t k = 0;
    for (unsigned char c : text) {
        InkBox b;
        for (int n = glyph_segments(style.font, c); n > 0 && k < segs.size(); --n, ++k) {
            b.add(segs[k].x1, segs[k].y1);
            b.add(segs[k].x2, segs[k].y2);
        }
        boxes.push_back(b);
    }
    return boxes;
}

// The ink of letters [from, to) together.
inline InkBox ink_of(const std::vector<InkBox>& boxes, std::size_t from, std::size_t to) {
    InkBox b;
    for (std::size_t i = from; i < to && i < boxes.size(); ++i) b.add(boxes[i]);
    return b;
}

inline InkBox text_ink(const TextSettings& style, int x, int y, const std::string& text) {
    std::vector<InkBox> boxes = letter_boxes(style, x, y, text);
    return ink_of(boxes, 0, boxes.size());
}
