// SPDX-License-Identifier: MIT
// Every screen that shows keys, played by pointer: a click must leave the
// log (its own "click" lines aside) and the screen exactly as the keys it
// stands for would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_support.h"

namespace {
// Each row of a table pairs a script holding clicks with the keys those clicks should become, and
// both are replayed from the start with the same scripted random numbers. The two runs are then
// compared by log and by last screen, so a row states no expected log lines or pixels of its own.
// A second test follows the requests for typed text around the name editor. No state passes from
// row to row here.
struct Case {
    const char* what;
    Tokens clicks;  // the script with clicks
    Tokens keys;    // the same played with the keys the clicks stand for
    // Left empty by the rows that play no match. Both runs of a row get the same list, since a
    // difference in who begins would show up as a difference between click and keys.
    std::vector<double> random = {};
};

// The user begins; the CPU completes four after the user's fourth token.
const std::vector<double> USER_BEGINS = {0.3, 0.6};
// The first space leaves the title, 1 chooses a match from the menu and the second space answers
// the prompt before it. What is appended to this list reaches the first column choice.
const Tokens MATCH = {"space", "1", "space"};

// A click on nothing has no counterpart in the keys list. For columns, the number of arrow keys
// depends on where the token stands when the click is read: it starts on column 4, so x 480, in
// column 7, needs three rights. After one right it is on column 5, and a click on column 1 then
// needs four lefts.
const Case CASES[] = {
    {"title: anywhere is space", {"click:10,10"}, {"space"}},
    {"title: even where a menu line will be", {"click:300,160"}, {"space"}},
    {"menu: a line's text", {"space", "click:300,160"}, {"space", "R"}},
    {"menu: a line's cap", {"space", "click:100,442"}, {"space", "E"}},
    {"menu: the end of the last line", {"space", "click:195,442"}, {"space", "E"}},
    {"menu: beside the lines nothing", {"space", "click:600,300"}, {"space"}},
    {"menu: the title nothing", {"space", "click:325,55"}, {"space"}},
    {"exit question: the Y line", {"space", "E", "click:200,240"}, {"space", "E", "Y"}},
    {"exit question: the N cap", {"space", "E", "click:543,290"}, {"space", "E", "N"}},
    {"exit question: the question nothing", {"space", "E", "click:320,195"}, {"space", "E"}},
    {"name question: Y", {"space", "U", "click:543,260"}, {"space", "U", "Y"}},
    {"name question: N", {"space", "U", "click:300,300"}, {"space", "U", "N"}},
    {"name entry: a click types no letter",
     {"space", "U", "Y", "click:320,300", "A", "enter"},
     {"space", "U", "Y", "A", "enter"}},
    {"rules page 1: next page", {"space", "R", "click:500,450"}, {"space", "R", "right"}},
    {"rules page 1: its arrow cap", {"space", "R", "click:408,453"}, {"space", "R", "right"}},
    {"rules page 2: previous page",
     {"space", "R", "right", "click:390,453"},
     {"space", "R", "right", "left"}},
    {"rules page: X", {"space", "R", "click:60,450"}, {"space", "R", "X"}},
    {"rules page: the body nothing", {"space", "R", "click:300,100"}, {"space", "R"}},
    {"help page: X", {"space", "H", "click:320,450"}, {"space", "H", "X"}},
    {"help page: an arrow cap is its key", {"space", "H", "click:316,165"}, {"space", "H", "left"}},
    {"hidden page: only the keyboard opens it, and no click leaves it",
     {"space", "H", "home", "click:320,450", "click:10,10"},
     {"space", "H", "home"}},
    {"match prompt: anywhere is space",
     {"space", "1", "click:5,5"},
     {"space", "1", "space"},
     USER_BEGINS},
    {"column choice: a column to the right, on the board", MATCH + Tokens{"click:480,300"},
     MATCH + Tokens{"right", "right", "right", "space"}, USER_BEGINS},
    {"column choice: column 1, above the board", MATCH + Tokens{"click:164,20"},
     MATCH + Tokens{"left", "left", "left", "space"}, USER_BEGINS},
    {"column choice: the column the token is on", MATCH + Tokens{"click:320,393"},
     MATCH + Tokens{"space"}, USER_BEGINS},
    {"column choice: beside the board nothing", MATCH + Tokens{"click:100,200", "click:560,200"},
     MATCH, USER_BEGINS},
    {"column choice: after keys, from where the token is", MATCH + Tokens{"right", "click:164,200"},
     MATCH + Tokens{"right", "left", "left", "left", "left", "space"}, USER_BEGINS},
    {"column choice: typed ahead during the drop, read by the next choice",
     MATCH + Tokens{"space", "wait:100", "click:164,200"},
     MATCH + Tokens{"space", "wait:100", "left", "left", "left", "space"}, USER_BEGINS},
    {"a whole match, then the closing prompt",
     MATCH + Tokens{"click:268,200", "click:424,50", "click:268,390", "click:250,100", "click:1,1"},
     MATCH + Tokens{"left", "space", "right", "right", "space", "left", "space", "left", "space",
                    "space"},
     USER_BEGINS},
};

TEST(PointerScreens, AClickPlaysAsTheKeysItStandsFor) {
    for (const Case& c : CASES) {
        ReplayOptions options;
        options.random = c.random;
        const ReplayResult by_click = replay(c.clicks, options);
        const ReplayResult by_keys = replay(c.keys, options);
        // A click is logged when it is read from the queue. Without this check, rows whose click
        // stands for no key would pass even if the click were lost on the way.
        EXPECT_FALSE(events(by_click, "click").empty()) << c.what;
        // The click lines are the one difference allowed, as the run by keys has none to match
        // them.
        EXPECT_EQ(log_without(by_click, {"click"}), log_without(by_keys, {"click"})) << c.what;
        EXPECT_TRUE(by_click.final_screen == by_keys.final_screen) << c.what;
    }
}

// Each entry of text_entry pairs a moment with whether typed characters are wanted. One visit to
// the editor must give exactly two: on, then off.
TEST(PointerScreens, TheNameEditorAsksForTypedCharactersOnlyWhileItTakesThem) {
    const ReplayResult r = replay({"space", "U", "Y", "A", "enter", "N"});
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(r.text_entry.size(), 2u);
    EXPECT_TRUE(r.text_entry[0].second);
    EXPECT_FALSE(r.text_entry[1].second);
    EXPECT_LE(r.text_entry[0].first, r.text_entry[1].first);
    // Answering N to the name question opens no editor, so nothing may be asked for at all.
    EXPECT_TRUE(replay({"space", "U", "N"}).text_entry.empty());
}
}  // namespace
