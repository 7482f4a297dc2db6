// SPDX-License-Identifier: MIT
// The screens place key letters inside key caps and split rows into a left
// and a right part by position alone; these tests hold the fonts' metrics to
// those layouts.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "ink_boxes.h"
#include "pages/help.h"
#include "pages/hidden_page.h"
#include "pages/rules.h"
#include "platform/cp437.h"
#include "platform/font.h"
#include "shell/program.h"

namespace {

// The two styles that most cases share. Both anchor a line at its left end, so x is where the text
// starts; cases that need another anchor go through justified().
constexpr TextSettings TRIPLEX_4{TRIPLEX_FONT, HORIZ_DIR, 4, LEFT_TEXT, CENTER_TEXT};
constexpr TextSettings SMALL_6{SMALL_FONT, HORIZ_DIR, 6, LEFT_TEXT, CENTER_TEXT};

// The settings come in by value, so the shared constants keep their left anchor and only the
// returned copy changes.
TextSettings justified(TextSettings s, int horiz) {
    s.horiz = horiz;
    return s;
}

// A key cap by its centre. The outer rectangle is not symmetric: it reaches further to the left
// and downwards than to the right and upwards. A large cap at 100,160 has its inner square from
// 85,145 to 115,175 and its outer rectangle from 79,142 to 118,181.
struct Cap {
    int x, y;
    bool large;
    InkBox inner() const {
        int r = large ? 15 : 9;
        return InkBox{x - r, y - r, x + r, y + r};
    }
    InkBox outer() const {
        return large ? InkBox{x - 21, y - 18, x + 18, y + 21}
                     : InkBox{x - 12, y - 11, x + 11, y + 12};
    }
};

// Blank pixels between the ink and the inner square's outline, on the tightest side.
int room_inside(const InkBox& ink, const InkBox& square) {
    // The box edges are themselves pixels, hence the final 1 taken off. With the square's left
    // edge at 85, ink starting at 87 leaves one blank column, ink at 86 leaves 0 and ink on the
    // outline gives -1. A negative result means the letter touches or crosses the outline.
    return std::min(
               {ink.x1 - square.x1, square.x2 - ink.x2, ink.y1 - square.y1, square.y2 - ink.y2}) -
           1;
}

bool overlaps(const InkBox& a, const InkBox& b) {
    // Edges are inclusive, so boxes that share a single row or column already overlap. An empty
    // first box overlaps nothing, which lets characters without ink pass wherever they fall.
    return !a.empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

struct KeyCase {
    const char* where;
    TextSettings style;
    int x, y;
    std::string text;
    // Counted from 0 in bytes, leading and inner blanks included, so changing the blanks in a text
    // moves it.
    std::size_t key;  // index of the key letter
    Cap cap;
};

// The key letter inside the cap's inner square, clear of its outline; every
// other letter of the line outside the outer rectangle.
void expect_key_in_cap(const KeyCase& c) {
    SCOPED_TRACE(c.where);
    std::vector<InkBox> boxes = letter_boxes(c.style, c.x, c.y, c.text);
    // One box for each character is what makes c.key and k valid for both. A mismatch leaves this
    // helper before anything is indexed, but the calling test goes on to its next case.
    ASSERT_EQ(boxes.size(), c.text.size());
    EXPECT_GE(room_inside(boxes[c.key], c.cap.inner()), 1);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (k != c.key) {
            EXPECT_FALSE(overlaps(boxes[k], c.cap.outer())) << "letter " << k;
        }
    }
}

// The screen is 640 by 480, so 639 and 479 are the last visible column and row. Failures print the
// text in UTF-8 because it is held in code page 437.
void expect_on_screen(const TextSettings& style, int x, int y, const std::string& text) {
    InkBox ink = text_ink(style, x, y, text);
    EXPECT_GE(ink.x1, 0) << cp437_to_utf8(text);
    EXPECT_LE(ink.x2, 639) << cp437_to_utf8(text);
    EXPECT_GE(ink.y1, 0) << cp437_to_utf8(text);
    EXPECT_LE(ink.y2, 479) << cp437_to_utf8(text);
}

// Left parts at the left margin, right parts right-aligned at the right one: on screen, and with
// a blank gap between the two parts of a row wide enough to read as a word
// space ("la prima contenente", never "la primacontenente").
void expect_rows(const char* where, const BodyStyle& body, std::span<const BodyRow> rows) {
    const TextSettings style{SMALL_FONT, HORIZ_DIR, body.size, LEFT_TEXT, CENTER_TEXT};
    for (const BodyRow& r : rows) {
        SCOPED_TRACE(testing::Message() << where << " row " << r.y);
        InkBox left = text_ink(justified(style, LEFT_TEXT), body.left_x, r.y, r.left);
        expect_on_screen(justified(style, LEFT_TEXT), body.left_x, r.y, r.left);
        // A row may have no right part; it then has no gap to measure.
        if (!r.right) continue;
        InkBox right = text_ink(justified(style, RIGHT_TEXT), body.right_x, r.y, r.right);
        expect_on_screen(justified(style, RIGHT_TEXT), body.right_x, r.y, r.right);
        // Counts the blank columns between the parts: if the left ink ends at 300, the right ink
        // must start at 309 or later. Overlapping parts give a negative number and fail too.
        EXPECT_GE(right.x1 - left.x2 - 1, 8);
    }
}

}  // namespace

TEST(TextLayout, MenuKeysSitInTheirCaps) {
    const char* const* items = MENU_ITEMS;
    for (int k = 0; k < MENU_ENTRY_COUNT; ++k) {
        // Entries are 47 pixels apart, and each cap's centre lies 10 right of and 5 below its
        // text's anchor: entry 2 has its text at y 249 and its cap at y 254. The key is the item's
        // first letter, so an item reworded to start with another character still has that
        // character checked.
        expect_key_in_cap(
            {items[k], TRIPLEX_4, 90, 155 + 47 * k, items[k], 0, {100, 160 + 47 * k, true}});
        expect_on_screen(TRIPLEX_4, 90, 155 + 47 * k, items[k]);
    }
}

TEST(TextLayout, YesAndNoSitInTheirCaps) {
    // In a centred line the key letter's place depends on the width of the whole line, so
    // rewording any part of it can push the letter out of its cap. The blanks that lead the N
    // lines count towards that width and bring N to index 27, like Y.
    const TextSettings centred = justified(TRIPLEX_4, CENTER_TEXT);
    const KeyCase cases[] = {
        {"exit Y", centred, 320, 240, "In caso affermativo premi  Y", 27, {543, 245, true}},
        {"exit N", centred, 320, 285, "         altrimenti premi  N", 27, {543, 290, true}},
        {"name Y", centred, 320, 255, "Se vuoi modificarlo premi  Y", 27, {543, 260, true}},
        {"name N", centred, 320, 300, "         altrimenti premi  N", 27, {543, 305, true}},
    };
    for (const KeyCase& c : cases) expect_key_in_cap(c);
}

TEST(TextLayout, PageExitKeysSitInTheirCaps) {
    expect_key_in_cap(
        {"rules pages", SMALL_6, 50, 450, "X   Torna al titolo.", 0, {53, 453, false}});
    // The same words as on the rules pages, but centred, so the X starts where half the line's
    // width puts it and the cap stands at 230.
    expect_key_in_cap({"help page",
                       justified(SMALL_6, CENTER_TEXT),
                       320,
                       450,
                       "X   Torna al titolo.",
                       0,
                       {230, 453, false}});
    // The page-turn labels stand clear of the arrow caps before them.
    struct Turn {
        const char* text;
        Cap cap;
    };
    // Both labels end at 600, so the longer one starts further left and its cap is at 390, not
    // 408.
    for (Turn t : {Turn{"Pagina seguente.", {408, 453, false}},
                   Turn{"Pagina precedente.", {390, 453, false}}}) {
        InkBox ink = text_ink(justified(SMALL_6, RIGHT_TEXT), 600, 450, t.text);
        // At least one blank column must remain: the cap at 408 reaches to 419, so the ink may
        // start at 421 at the earliest.
        EXPECT_GT(ink.x1, t.cap.outer().x2 + 1) << t.text;
    }
}

TEST(TextLayout, HelpArrowCapsFitTheGapsOfTheirLine) {
    const std::string left = "gettone si utilizzano i tasti     e";
    const std::string right = "; quando si è deciso"_cp437;
    std::vector<InkBox> boxes = letter_boxes(SMALL_6, 25, 163, left);
    // The six characters left out are the five blanks and the final e; a change to the width of
    // that gap must change this number too.
    InkBox before = ink_of(boxes, 0, left.size() - 6);  // up to "tasti"
    InkBox e = boxes.back();
    InkBox after = text_ink(justified(SMALL_6, RIGHT_TEXT), 615, 163, right);
    // The outer rectangles span columns 304 to 327 and 364 to 387. With two blank columns on every
    // side, "tasti" must end by 301, the e must lie within 330 to 361 and the right part must
    // start at 390 or later.
    const Cap points_left{316, 165, false}, points_right{376, 165, false};
    EXPECT_GE(points_left.outer().x1 - before.x2 - 1, 2);
    EXPECT_GE(e.x1 - points_left.outer().x2 - 1, 2);
    EXPECT_GE(points_right.outer().x1 - e.x2 - 1, 2);
    EXPECT_GE(after.x1 - points_right.outer().x2 - 1, 2);
}

// The rows come from the pages' own tables, so text edited there is measured here without touching
// this test.
TEST(TextLayout, RowPartsDoNotTouch) {
    expect_rows("rules page 1", PAGE_BODY_STYLE, RULES_PAGE_1_BODY);
    expect_rows("rules page 2", PAGE_BODY_STYLE, RULES_PAGE_2_BODY);
    expect_rows("help page", PAGE_BODY_STYLE, HELP_BODY);
    expect_rows("hidden page", PRIZE_BODY_STYLE, PRIZE_NOTICE);
}

TEST(TextLayout, CentredTextsStayOnScreen) {
    // Positions and sizes are written out here, not read from the screens, so a text that moves or
    // is reworded needs its row changed as well.
    struct Text {
        int font, size, x, y;
        const char* text;
    };
    // Fifteen is the limit that the name prompt states, and W stands in for the widest letter. The
    // table keeps only a pointer into this string, so it has to outlive the table.
    const std::string widest_name(15, 'W');
    const Text texts[] = {
        {TRIPLEX_FONT, 12, 325, 205, "Lumbo 4"},
        {SMALL_FONT, 5, 320, 430, "Software ideato, progettato e realizzato da"},
        {SMALL_FONT, 5, 320, 450, "VKZ, QOX e Mopi"},
        {TRIPLEX_FONT, 9, 325, 55, "Lumbo 4"},
        {TRIPLEX_FONT, 4, 320, 195, "Sei sicuro di voler uscire ?"},
        {TRIPLEX_FONT, 4, 320, 35, "L'utente gioca per primo"},
        {TRIPLEX_FONT, 4, 320, 35, "La CPU gioca per prima"},
        {TRIPLEX_FONT, 4, 320, 430, "Premi un tasto per iniziare la partita"},
        {TRIPLEX_FONT, 4, 320, 430, "Premi un tasto per tornare al titolo"},
        {TRIPLEX_FONT, 4, 320, 35, "La partita si è chiusa con un pareggio"_cp437},
        {TRIPLEX_FONT, 4, 320, 35, "La CPU ha vinto la partita !"},
        {TRIPLEX_FONT, 4, 320, 35, "Congratulazioni ! Hai vinto la partita !"},
        {SMALL_FONT, 6, 65, 35, "Partita"},
        {SMALL_FONT, 6, 65, 55, "difficile"},
        {SMALL_FONT, 6, 575, 55, "difficile"},
        {TRIPLEX_FONT, 4, 320, 30, "Regole del gioco"},
        {TRIPLEX_FONT, 4, 320, 30, "Help on-line"},
        {SMALL_FONT, 5, 325, 330,
         "Le onde acustiche che hanno contribuito alla realizzazione di questo progetto"},
        {SMALL_FONT, 5, 325, 345,
         "sono state riprodotte elaborando l'informazione contenuta nei seguenti audio CD:"},
        {SMALL_FONT, 4, 360, 376, "(Le pagine più belle)"_cp437},
        {SMALL_FONT, 6, 320, 250, "E' doveroso ringraziare Meriv e ZANTO,"},
        {SMALL_FONT, 6, 320, 270, "esperti di betatesting estremo."},
        {TRIPLEX_FONT, 4, 320, 180, "Il nome dell'utente è"_cp437},
        {TRIPLEX_FONT, 4, 320, 180, "Inserisci il nuovo nome"},
        {TRIPLEX_FONT, 4, 320, 210, "( al massimo 15 caratteri )"},
        {TRIPLEX_FONT, 4, 320, 240, "e premi invio:"},
        {TRIPLEX_FONT, 4, 320, 300, widest_name.c_str()},
    };
    for (const Text& t : texts) {
        // Centred text grows to both sides of x, so a line that is too long can leave the screen
        // at either edge.
        expect_on_screen(TextSettings{t.font, HORIZ_DIR, t.size, CENTER_TEXT, CENTER_TEXT}, t.x,
                         t.y, t.text);
    }
}

TEST(TextLayout, MatchLabelsKeepClearOfEachOther) {
    // The longest name, left of the CPU label, both beside their tokens.
    const std::string name(15, 'W');
    // The name grows rightwards from 100 while "CPU" grows leftwards from 540, so a longer name
    // limit or a larger font narrows the space between them.
    InkBox user = text_ink(TRIPLEX_4, 100, 433, name);
    InkBox cpu = text_ink(justified(TRIPLEX_4, RIGHT_TEXT), 540, 433, "CPU");
    EXPECT_LT(user.x2, cpu.x1);
    EXPECT_GT(user.x1, 60 + 22);  // the user's token
    EXPECT_LT(cpu.x2, 580 - 22);  // the CPU's token
    // The side titles run up from the frame's bottom edge, beside the board.
    const TextSettings side{TRIPLEX_FONT, VERT_DIR, 8, CENTER_TEXT, BOTTOM_TEXT};
    for (int x : {50, 560}) {
        InkBox title = text_ink(side, x, 394, "Lumbo 4");
        EXPECT_LE(title.y2, 394);
        EXPECT_GE(title.y1, 80);  // within the frame's height
        // Either side of the board will do: the title must lie wholly left of column 137 or wholly
        // right of column 503. The same check therefore serves both anchors, 50 and 560.
        EXPECT_TRUE(title.x2 < 137 || title.x1 > 503);
        EXPECT_GE(title.x1, 0);
        EXPECT_LE(title.x2, 639);
    }
}
