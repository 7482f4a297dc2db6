// SPDX-License-Identifier: MIT
// Build-time tool: reads the Hershey Roman Triplex and Roman Simplex faces
// (.jhf), adds the code page 437 letters the game's texts use, and writes the
// glyph tables as a C++ include, so the game reads no font file at run time.
//
//   font-compiler TRIPLEX.jhf SIMPLEX.jhf OUT.inc

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font_glyphs.h"

namespace {

struct Point {
    int x, y;
    bool pen_up;
};

struct Glyph {
    int left = 0, right = 0;
    std::vector<Point> points;
    bool defined = false;
};

using Face = std::vector<Glyph>;  // indexed by code page 437 byte

// Hershey coordinates are letters counted from 'R'; " R" lifts the pen.
bool decode_strokes(const std::string& text, std::vector<Point>& out) {
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (text[i] == ' ' && text[i + 1] == 'R') {
            out.push_back({0, 0, true});
        } else {
            out.push_back({text[i] - 'R', text[i + 1] - 'R', false});
        }
    }
    return true;
}

// One glyph per record: 5 columns of id, 3 of pair count (the width pair
// included), then the pairs. A record may be wrapped over several lines.
bool read_face(const char* path, Face& face, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = std::string("cannot open ") + path;
        return false;
    }
    face.assign(256, Glyph{});
    std::string line, record;
    int code = 32;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (record.empty() && line.empty()) continue;
        record += line;
        if (record.size() < 8) {
            error = std::string(path) + ": short record";
            return false;
        }
        int pairs = std::stoi(record.substr(5, 3));
        std::size_t need = 8 + 2 * static_cast<std::size_t>(pairs);
        if (record.size() < need) continue;  // wrapped
        if (code > 127) {
            error = std::string(path) + ": more than 96 glyphs";
            return false;
        }
        std::string body = record.substr(8, need - 8);
        Glyph& g = face[code];
        g.left = body[0] - 'R';
        g.right = body[1] - 'R';
        if (!decode_strokes(body.substr(2), g.points)) {
            error = std::string(path) + ": bad strokes";
            return false;
        }
        g.defined = true;
        ++code;
        record.clear();
    }
    if (code != 128) {
        error =
            std::string(path) + ": expected 96 glyphs (32-127), found " + std::to_string(code - 32);
        return false;
    }
    return true;
}

void ink_extent(const Glyph& g, int& min_x, int& max_x) {
    min_x = 127;
    max_x = -127;
    for (const Point& p : g.points) {
        if (p.pen_up) continue;
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
    }
}

// A glyph whose advance is empty although it has ink gets the ink plus the
// face's usual two-unit side bearing (rowmant.jhf has such a "J").
void mend_widths(Face& face) {
    for (int c = 33; c < 128; ++c) {
        Glyph& g = face[c];
        if (!g.defined || g.right > g.left || g.points.empty()) continue;
        int lo, hi;
        ink_extent(g, lo, hi);
        g.left = lo - 2;
        g.right = hi + 2;
    }
}

// The strokes of g without those lying wholly above the x-height (the dot of i).
std::vector<Point> without_dot(const Glyph& g) {
    std::vector<Point> out;
    std::vector<Point> stroke;
    auto flush = [&] {
        bool above = !stroke.empty();
        for (const Point& p : stroke) above = above && p.y < -5;
        if (!stroke.empty() && !above) {
            if (!out.empty()) out.push_back({0, 0, true});
            out.insert(out.end(), stroke.begin(), stroke.end());
        }
        stroke.clear();
    };
    for (const Point& p : g.points) {
        if (p.pen_up) {
            flush();
        } else {
            stroke.push_back(p);
        }
    }
    flush();
    return out;
}

struct Marks {
    const char* grave;
    const char* acute;
    const char* cedilla;
    const char* section;  // with its "left right" pair in front
    const char* pound;
};

// Our own strokes, in each face's units and manner: single lines for the
// simplex face, wedges and doubled stems for the triplex one. Accents are
// drawn round x = 0 and moved over the letter.
constexpr Marks TRIPLEX_MARKS = {
    "OFTJ RPFTJ ROGTJ",
    "UFPJ RTFPJ RUGPJ",
    "S[S]T]U^U`TaQa RR[R] RT^T`",
    "JZVHUGSFQFOGNHNJOKUNWPWRVSTT RPJVM RNYOZQ[S[UZVYVWUVOSMQMONNPM RTWNT",
    "H\\WHVGTFRFPGOIOVNYL[ RPHPWOZ RQGQW RKPTP RKQTQ RL[NZPZT[V[XZ RNYPYTZWZ",
};
constexpr Marks SIMPLEX_MARKS = {
    "PFTJ",
    "TFPJ",
    "S[S]T]U^U`TaQa",
    "JZVHUGSFQFOGNHNJOKUNWPWRVSTT RNYOZQ[S[UZVYVWUVOSMQMONNPM",
    "I[WHVGTFRFPGOIOVNYL[ RL[NZPZT[V[XZ RKPSP",
};

Glyph own_glyph(const char* text) {
    Glyph g;
    std::string s(text);
    g.left = s[0] - 'R';
    g.right = s[1] - 'R';
    decode_strokes(s.substr(2), g.points);
    g.defined = true;
    return g;
}

Glyph with_mark(const Glyph& base, std::vector<Point> body, const char* mark) {
    Glyph g = base;
    g.points = std::move(body);
    int lo, hi;
    ink_extent(base, lo, hi);
    int centre = (lo + hi) / 2;
    std::vector<Point> strokes;
    decode_strokes(mark, strokes);
    if (!g.points.empty()) g.points.push_back({0, 0, true});
    for (Point p : strokes) {
        if (!p.pen_up) p.x += centre;
        g.points.push_back(p);
    }
    return g;
}

std::vector<std::vector<Point>> strokes_of(const Glyph& g) {
    std::vector<std::vector<Point>> strokes(1);
    for (const Point& p : g.points) {
        if (p.pen_up) {
            strokes.emplace_back();
        } else {
            strokes.back().push_back(p);
        }
    }
    return strokes;
}

Glyph from_strokes(const Glyph& base, const std::vector<std::vector<Point>>& strokes) {
    Glyph g = base;
    g.points.clear();
    for (const std::vector<Point>& stroke : strokes) {
        if (stroke.empty()) continue;
        if (!g.points.empty()) g.points.push_back({0, 0, true});
        g.points.insert(g.points.end(), stroke.begin(), stroke.end());
    }
    return g;
}

// The faces' "^" is an arrow pointing up. Its head alone, raised to the top
// of the capitals, is the caret: the bold face keeps both of its chevrons
// and doubles the outer one, the single-line face keeps the outer one.
Glyph caret_from_arrow(const Glyph& arrow, bool bold) {
    std::vector<std::vector<Point>> head;
    for (const std::vector<Point>& stroke : strokes_of(arrow)) {
        bool stem = false;
        for (const Point& p : stroke) stem = stem || p.y >= HERSHEY_BASELINE;
        if (!stem && !stroke.empty()) head.push_back(stroke);
    }
    std::size_t widest = 0;
    for (std::size_t i = 0; i < head.size(); ++i)
        if (head[i].front().x < head[widest].front().x) widest = i;
    const std::vector<Point> outer = head[widest];
    if (!bold) head = {outer};
    if (bold) {
        head.push_back(outer);  // doubled one unit lower, as the face's strokes are
        for (Point& p : head.back()) p.y += 1;
    }
    int top = 127;
    for (const std::vector<Point>& stroke : head)
        for (const Point& p : stroke) top = std::min(top, p.y);
    for (std::vector<Point>& stroke : head)
        for (Point& p : stroke) p.y += HERSHEY_CAP_TOP - top;
    return from_strokes(arrow, head);
}

// g's strokes mirrored left to right.
Glyph mirrored(const Glyph& g) {
    Glyph m = g;
    m.left = -g.right;
    m.right = -g.left;
    for (Point& p : m.points)
        if (!p.pen_up) p.x = -p.x;
    return m;
}

// Beside the bold face's triple stems its brackets' double stems and its
// backslash's single line are hairlines: the brackets get a third stem on
// their inner side, the backslash is the face's own slash mirrored.
void embolden_punctuation(Face& face) {
    for (const char bracket : {'[', ']'}) {
        Glyph& g = face[static_cast<unsigned char>(bracket)];
        std::vector<std::vector<Point>> strokes = strokes_of(g);
        int inner = bracket == '[' ? -127 : 127;
        std::vector<Point> stem;
        for (const std::vector<Point>& s : strokes) {
            const bool upright = s.size() == 2 && s[0].x == s[1].x;
            if (!upright || (bracket == '[' ? s[0].x < inner : s[0].x > inner)) continue;
            inner = s[0].x;
            stem = s;
        }
        for (Point& p : stem) p.x += bracket == '[' ? 1 : -1;
        strokes.push_back(stem);
        g = from_strokes(g, strokes);
    }
    face['\\'] = mirrored(face['/']);
}

void add_cp437_letters(Face& face, const Marks& marks) {
    const Face ascii = face;
    auto accent = [&](int code, char base, const char* mark) {
        face[code] = with_mark(ascii[base], ascii[base].points, mark);
    };
    accent(138, 'e', marks.grave);                                            // è
    accent(133, 'a', marks.grave);                                            // à
    accent(149, 'o', marks.grave);                                            // ò
    accent(151, 'u', marks.grave);                                            // ù
    accent(130, 'e', marks.acute);                                            // é
    accent(135, 'c', marks.cedilla);                                          // ç
    face[141] = with_mark(ascii['i'], without_dot(ascii['i']), marks.grave);  // ì
    face[248] = ascii[127];               // °: the faces' small circle
    face[21] = own_glyph(marks.section);  // §
    face[156] = own_glyph(marks.pound);   // £
}

void write_face(std::ostream& out, const char* name, const Face& face) {
    std::ostringstream glyphs, points;
    int pairs = 0;
    for (int c = 0; c < 256; ++c) {
        const Glyph& g = face[c];
        glyphs << "    {" << g.left << ", " << g.right << ", " << pairs << ", " << g.points.size()
               << ", " << (g.defined ? "true" : "false") << "},  // " << c << "\n";
        if (g.points.empty()) continue;
        points << "   ";
        for (const Point& p : g.points) {
            if (p.pen_up) {
                points << " " << int(GLYPH_PEN_UP) << ", 0,";
            } else {
                points << " " << p.x << ", " << p.y << ",";
            }
        }
        points << "  // " << c << "\n";
        pairs += static_cast<int>(g.points.size());
    }
    out << "inline constexpr std::int8_t " << name << "_POINTS[] = {\n" << points.str() << "};\n";
    out << "inline constexpr GlyphRecord " << name << "_GLYPHS[256] = {\n"
        << glyphs.str() << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: font-compiler TRIPLEX.jhf SIMPLEX.jhf OUT.inc\n";
        return 2;
    }
    Face triplex, simplex;
    std::string error;
    if (!read_face(argv[1], triplex, error) || !read_face(argv[2], simplex, error)) {
        std::cerr << "font-compiler: " << error << "\n";
        return 1;
    }
    mend_widths(triplex);
    mend_widths(simplex);
    add_cp437_letters(triplex, TRIPLEX_MARKS);
    add_cp437_letters(simplex, SIMPLEX_MARKS);
    triplex['^'] = caret_from_arrow(triplex['^'], true);
    simplex['^'] = caret_from_arrow(simplex['^'], false);
    embolden_punctuation(triplex);

    std::ostringstream text;
    auto base = [](std::string path) { return path.substr(path.find_last_of('/') + 1); };
    text << "// Generated by font-compiler from " << base(argv[1]) << " and " << base(argv[2])
         << ". Do not edit.\n\n";
    write_face(text, "TRIPLEX", triplex);
    write_face(text, "SIMPLEX", simplex);
    std::ofstream out(argv[3]);
    out << text.str();
    if (!out) {
        std::cerr << "font-compiler: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
