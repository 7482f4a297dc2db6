// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "replay_support.h"

namespace {
// Replays key scripts through the menu into the two rules pages and checks the logs and pictures
// that come out. Every script opens with space, which reaches the menu, and r, which opens page
// one; right and left then turn the pages, and x, X or Shift+F5 goes back to the menu. The title
// and footer lines below are looked up in the log, so their count tells how often a page was
// drawn, while the pixel checks read the shots taken on the way.
const std::string RULES_TITLE = "text 320 30 Regole del gioco";
const std::string PAGE_1_FOOTER = "text 600 450 Pagina seguente.";
const std::string PAGE_2_FOOTER = "text 600 450 Pagina precedente.";

// Counted back from the end of the log's texts to find where the last menu begins, so it has to
// change with the number of menu items.
constexpr std::size_t MENU_TEXTS = 8;  // its title and seven items

std::vector<std::string> beeps(int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
        out.push_back("sound 440");
        out.push_back("sound off");
    }
    return out;
}

// Page one draws its body, then its footers; page two its footers, then its body.
TEST(RulesPages, BothPagesDrawTheirTextsAsStored) {
    expect_stored_log({"space", "r", "right"}, "rules_pages.log");
}

TEST(RulesPages, TurningBackAndForthRedrawsEachPageCompletely) {
    // Page one is drawn by r and by left, page two by both rights, hence two of each footer below.
    ReplayResult r = replay({"space", "r", "shot:one", "right", "shot:two", "left",
                             "shot:one-again", "right", "shot:two-again", "x"});
    ASSERT_EQ(r.shots.size(), 4u);
    // Anything a turn left behind from the other page would show here; the check that the two
    // pages differ keeps the test from passing on screens that are all alike.
    EXPECT_EQ(r.shots[0].pixels, r.shots[2].pixels);
    EXPECT_EQ(r.shots[1].pixels, r.shots[3].pixels);
    EXPECT_NE(r.shots[0].pixels, r.shots[1].pixels);
    EXPECT_EQ(events(r, PAGE_1_FOOTER).size(), 2u);
    EXPECT_EQ(events(r, PAGE_2_FOOTER).size(), 2u);
    // R, then four page keys, each beeping 440 Hz for 15 ms.
    EXPECT_EQ(events(r, "sound"), beeps(5));
    // Once after space, once after x.
    EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
}

TEST(RulesPages, XEitherCaseOrShiftF5LeavesEitherPageForTheMenu) {
    // to_page holds zero or one token, so its size is also the number of extra pages drawn and
    // extra beeps: leaving page 2 gives two titles and three beeps, for r, right and the leaving
    // key.
    for (const Tokens& to_page : {Tokens{}, Tokens{"right"}}) {
        for (const char* leave : {"x", "X", "shift-f5"}) {
            ReplayResult r = replay(Tokens{"space", "r"} + to_page + Tokens{leave});
            SCOPED_TRACE(std::string(to_page.empty() ? "page 1, " : "page 2, ") + leave);
            EXPECT_EQ(events(r, RULES_TITLE).size(), 1 + to_page.size());
            EXPECT_EQ(events(r, "sound 440").size(), 2 + to_page.size());
            EXPECT_EQ(events(r, "sound off").size(), 2 + to_page.size());
            std::vector<std::string> texts = events(r, "text");
            EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
            EXPECT_EQ(texts[texts.size() - MENU_TEXTS], MENU_TITLE)
                << "the menu is the last screen";
        }
    }
}

// Keys a page ignores leave the log and the screen exactly as the page left them.
void expect_ignored_on_page(const Tokens& to_page, const Tokens& ignored) {
    expect_ignored(Tokens{"space", "r"} + to_page, ignored);
}

// K is 75 and M is 77, the scan codes of Left and Right. An arrow reaches the game as a 0 and then
// that code, so a page that looked at the code alone would take a capital M for Right and turn.
TEST(RulesPages, PageOneIgnoresLeftAndLettersWhoseCodesAreScanCodes) {
    expect_ignored_on_page({}, {"left", "m", "M", "k", "K", "g", "G", "a", "z", "enter", "esc",
                                "home", "up", "down", "f1", "byte:200"});
}

// Here K is the letter that could pass for a working key, since Left does turn this page.
TEST(RulesPages, PageTwoIgnoresRightAndLettersWhoseCodesAreScanCodes) {
    expect_ignored_on_page({"right"}, {"right", "m", "M", "k", "K", "g", "G", "b", "Y", "space",
                                       "tab", "home", "end", "f6", "byte:138"});
}

TEST(RulesPages, AKeyIgnoredFirstDoesNotStopTheNextOneFromTurning) {
    ReplayResult r = replay({"space", "r", "K", "m", "right", "M", "k", "left"});
    EXPECT_EQ(events(r, PAGE_2_FOOTER).size(), 1u);
    EXPECT_EQ(events(r, PAGE_1_FOOTER).size(), 2u);
    EXPECT_EQ(events(r, "sound 440").size(), 3u);
}

TEST(RulesPages, PageOneShowsTheFourWinningLinesDiscByDisc) {
    ReplayResult r = replay({"space", "r", "shot:one", "right", "shot:two"});
    ASSERT_EQ(r.shots.size(), 2u);
    const Pixels& one = r.shots[0].pixels;
    const Pixels& two = r.shots[1].pixels;
    // x and y take the distance along the line, 0, 30, 60 or 90 pixels, and give the disc's
    // centre.
    struct Figure {
        const char* name;
        int colour;
        int (*x)(int a);
        int (*y)(int a);
    };
    const Figure figures[] = {
        {"row", 12, [](int a) { return a + 50; }, [](int) { return 300; }},
        {"falling diagonal", 14, [](int a) { return a + 200; }, [](int a) { return a + 255; }},
        {"column", 12, [](int) { return 395; }, [](int a) { return a + 255; }},
        {"rising diagonal", 14, [](int a) { return a + 500; }, [](int a) { return 345 - a; }},
    };
    for (const Figure& f : figures) {
        for (int i = 0; i < 4; ++i) {
            int x = f.x(30 * i), y = f.y(30 * i);
            SCOPED_TRACE(std::string(f.name) + " disc " + std::to_string(i));
            // For the row's first disc, centred on (50, 300): x 62 is still filled, x 63 is the
            // rim, and (36, 286) is already the square around it.
            EXPECT_EQ(pixel_at(one, x, y), f.colour);
            EXPECT_EQ(pixel_at(one, x + 12, y), f.colour);
            EXPECT_EQ(pixel_at(one, x + 13, y), 1);  // the rim
            EXPECT_EQ(pixel_at(one, x, y - 13), 1);
            EXPECT_EQ(pixel_at(one, x - 14, y - 14), 9);  // the square's corner
            EXPECT_EQ(pixel_at(one, x + 14, y + 14), 9);
            EXPECT_EQ(pixel_at(two, x, y), 15);
        }
    }
}

TEST(RulesPages, ArrowCapsPointTheWayTheirKeysTurn) {
    ReplayResult r = replay({"space", "r", "shot:one", "right", "shot:two"});
    ASSERT_EQ(r.shots.size(), 2u);
    const Pixels& one = r.shots[0].pixels;
    const Pixels& two = r.shots[1].pixels;
    expect_arrow_cap(one, 408, 453, false, 1);
    expect_arrow_cap(two, 390, 453, true, 1);
    // The X cap at (53, 453) on both pages, bare: its inner and outer left edges.
    for (const Pixels* page : {&one, &two}) {
        // 44 and 41 are 9 and 12 pixels left of the centre; 43 lies between them and must stay
        // bare, or the two edges have run into one.
        EXPECT_EQ(pixel_at(*page, 44, 453), 1);
        EXPECT_EQ(pixel_at(*page, 41, 453), 1);
        EXPECT_EQ(pixel_at(*page, 43, 453), 15);
    }
    // Both points are 5 pixels from the centre of the other page's cap and 23 from this page's
    // own.
    EXPECT_EQ(pixel_at(two, 413, 453), 15) << "page 2 has no right arrow";
    EXPECT_EQ(pixel_at(one, 385, 453), 15) << "page 1 has no left arrow";
}
}  // namespace
