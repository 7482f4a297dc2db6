// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pages/hidden_page.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "replay_support.h"

namespace {
// Opens the help page with H from the menu and the hidden page with Home from there, then checks
// what they draw, which keys they ignore and how they are left. Most checks count lines in the
// replay log, compare it with a stored one, or compare screenshots taken by shot tokens. The last
// test runs no script: it measures the hidden page's texts in their fonts.
const std::string HELP_TITLE = "text 320 30 Help on-line";
const std::string HIDDEN_MARK =
    "text 325 330 Le onde acustiche che hanno contribuito alla "
    "realizzazione di questo progetto";

TEST(HelpPage, DrawsItsTitleBodyAndFooterAsStored) {
    expect_stored_log({"space", "h"}, "help_page.log");
}

TEST(HelpPage, ShowsLeftAndRightCapsInDarkGreyAndABlueXCap) {
    ReplayResult r = replay({"space", "h", "shot:help"});
    ASSERT_EQ(r.shots.size(), 1u);
    const Pixels& p = r.shots[0].pixels;
    expect_arrow_cap(p, 316, 165, true, 8);
    expect_arrow_cap(p, 376, 165, false, 8);
    // The bare X cap at (230, 453): inner and outer left edges, empty centre.
    EXPECT_EQ(pixel_at(p, 221, 453), 1);
    // The cap's frames lie 9 and 12 pixels left of its centre: 230 - 9 = 221 and 230 - 12 = 218.
    EXPECT_EQ(pixel_at(p, 218, 453), 1);
    EXPECT_EQ(pixel_at(p, 225, 449), 15);
}

// Keys a page ignores leave the log and the screen exactly as the page left them.
void expect_ignored_on_page(const Tokens& to_page, const Tokens& ignored) {
    expect_ignored(Tokens{"space", "h"} + to_page, ignored);
}

// Home and the arrows arrive as a 0 and then a scan code. G has the character code 71, which is
// Home's scan code, and K has 75, the left arrow's, so a page must not mistake the letter for the
// key.
const Tokens IGNORED_ON_BOTH = {"left",  "right", "g",  "G",   "m",     "K",  "h",       "a",
                                "enter", "esc",   "up", "end", "space", "f1", "byte:151"};

TEST(HelpPage, IgnoresArrowsAndTheLettersWhoseCodeIsHome) {
    expect_ignored_on_page({}, IGNORED_ON_BOTH);
}

TEST(HiddenPage, IgnoresTheSameKeys) { expect_ignored_on_page({"home"}, IGNORED_ON_BOTH); }

TEST(HiddenPage, HomeOpensItAndHomeOnItRedrawsTheHelpPage) {
    ReplayResult r =
        replay({"space", "h", "shot:help", "home", "shot:hidden", "home", "shot:help-again"});
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(events(r, HELP_TITLE).size(), 2u);
    EXPECT_EQ(events(r, HIDDEN_MARK).size(), 1u);
    // Equal pixels show that the redraw leaves no trace of the hidden page.
    EXPECT_EQ(r.shots[0].pixels, r.shots[2].pixels);
    EXPECT_NE(r.shots[0].pixels, r.shots[1].pixels);
    EXPECT_EQ(events(r, "sound 440").size(), 3u);  // H and two Homes
    EXPECT_EQ(events(r, MENU_TITLE).size(), 1u);
}

TEST(HiddenPage, XEitherCaseOrShiftF5LeavesEitherPageForTheMenu) {
    // No Home stays on the help page, one opens the hidden page, two come back to the help page.
    for (const Tokens& to_page : {Tokens{}, Tokens{"home"}, Tokens{"home", "home"}}) {
        for (const char* leave : {"x", "X", "shift-f5"}) {
            ReplayResult r = replay(Tokens{"space", "h"} + to_page + Tokens{leave});
            SCOPED_TRACE(std::to_string(to_page.size()) + " Home, then " + leave);
            // One sound for H, one for each Home and one for the leaving key: with two Homes that
            // makes 4.
            EXPECT_EQ(events(r, "sound 440").size(), 2 + to_page.size());
            EXPECT_EQ(events(r, MENU_TITLE).size(), 2u);
            EXPECT_EQ(texts_after(r, MENU_TITLE).size(), 7u) << "the menu is the last screen";
        }
    }
}

TEST(HiddenPage, DrawsItsTextsInOrderFromTheHelpPagesCentredJustification) {
    expect_stored_log({"space", "h", "home"}, "hidden_page.log");
}

// The texts invented for the hidden page fit the screen at their sizes, and
// the three columns of the credits never run into each other.
TEST(HiddenPageLayout, InventedTextsFitTheScreenAndTheCreditColumnsKeepApart) {
    auto width = [](int size, const char* text) {
        // textwidth measures in the current style, so the size must be set first.
        settextstyle(SMALL_FONT, HORIZ_DIR, size);
        return textwidth(text);
    };
    for (const Quotation& q : HIDDEN_QUOTATIONS) {
        // Leaves 8 pixels free on either side, so a line may be 624 wide at most.
        EXPECT_LE(width(6, q.text), 640 - 2 * 8) << cp437_to_utf8(q.text);
        EXPECT_LE(width(5, q.source), 640 - 2 * 8) << cp437_to_utf8(q.source);
    }
    for (const CreditRow& row : CD_CREDITS) {
        SCOPED_TRACE("row " + std::to_string(row.y));
        int gap = width(4, "  ");
        int left_end = CREDIT_LEFT_X + width(4, row.left);
        // The right column ends at CREDIT_RIGHT_X, so its start depends on the text's width.
        int right_start = CREDIT_RIGHT_X - width(4, row.right);
        EXPECT_GE(right_start, 0);
        if (row.centre != nullptr) {
            int w = width(4, row.centre);
            EXPECT_LE(left_end + gap, CREDIT_CENTRE_X - w / 2);
            // An odd width is split unevenly, and the larger half is counted on the right: 101
            // gives 50 on the left and 51 here.
            EXPECT_LE(CREDIT_CENTRE_X + (w + 1) / 2 + gap, right_start);
        } else {
            // A row without a centre text needs just one gap, between its outer columns.
            EXPECT_LE(left_end + gap, right_start);
        }
    }
}
}  // namespace
