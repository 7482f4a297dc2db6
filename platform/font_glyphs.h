// SPDX-License-Identifier: MIT
// The compiled glyph tables of the two stroked fonts, shared by the font
// compiler (which writes them) and the font engine (which reads them).
// Coordinates are Hershey units: x to the right of the glyph's centre, y
// downward, capitals spanning -12..9 with the baseline at 9.
#pragma once

#include <cstdint>

// A point pair holding this in x lifts the pen.
constexpr std::int8_t GLYPH_PEN_UP = -128;
constexpr int HERSHEY_BASELINE = 9;
constexpr int HERSHEY_CAP_TOP = -12;

struct GlyphRecord {
    std::int8_t left;     // advance starts here...
    std::int8_t right;    // ...and ends here
    std::uint16_t start;  // first coordinate pair in the font's point table
    std::uint16_t count;  // coordinate pairs, pen lifts included
    bool defined;         // false: the byte has no glyph (drawn as a space)
};

struct GlyphView {
    int left;
    int right;
    const std::int8_t* points;  // count pairs of x, y
    int count;
    bool defined;
};

// Font 1 is triplex, font 2 the small font; anything else falls back to triplex.
GlyphView font_glyph(int font, unsigned char c);
