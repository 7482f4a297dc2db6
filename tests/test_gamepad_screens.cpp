// SPDX-License-Identifier: MIT
// Every screen played by pad: a press must leave the log (its own "pad"
// lines aside) and the screen exactly as the keys it stands for would, with
// the focus starting where each screen says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "platform/machine.h"
#include "replay_support.h"

namespace {
// Plays the same script through the replay engine twice, once with pad presses and once with the
// keys they stand for, and compares the two logs and final screens. Each row of the table below is
// one such pair, and the first test runs them in turn. The later tests use single scripts to check
// the logged pad lines, the place of the focus, its reset and the parsing of pad tokens. The focus
// tests read the global machine as the last replay left it, so whatever they need from it has to
// be read or copied before the next replay or reset.
struct Case {
    const char* what;
    Tokens pad;   // the script with pad presses
    Tokens keys;  // the same played with the keys they stand for
    std::vector<double> random = {};
};

// The user begins; the CPU completes four after the user's fourth token.
const std::vector<double> USER_BEGINS = {0.3, 0.6};
// The first space leaves the title, 1 picks the menu's second entry and the last space answers the
// match prompt, so tokens added after MATCH start at the first column choice.
const Tokens MATCH = {"space", "1", "space"};
// From the first menu entry four presses reach the fifth, U; used twice, the eight presses run
// past the last entry.
const Tokens DOWN_4 = {"pad:down", "pad:down", "pad:down", "pad:down"};

// The rows are built from USER_BEGINS, MATCH and DOWN_4. Objects in one source file are
// initialised in the order they are defined, so those constants must stay above this table. A
// press that types nothing appears in the pad script and has no partner in the key script. Rows
// that start a match carry USER_BEGINS, which settles who begins.
const Case CASES[] = {
    {"title: A is space", {"pad:a"}, {"space"}},
    {"title: Start is space", {"pad:start"}, {"space"}},
    {"menu: the focus starts on the first entry", {"space", "pad:a"}, {"space", "R"}},
    {"menu: Down to the second entry", {"space", "pad:down", "pad:start"}, {"space", "1"}},
    {"menu: Up at the first entry stays there", {"space", "pad:up", "pad:a"}, {"space", "R"}},
    {"menu: Down past the last entry stays on E",
     Tokens{"space"} + DOWN_4 + DOWN_4 + Tokens{"pad:a"},
     {"space", "E"}},
    {"menu: Down and Up", {"space", "pad:down", "pad:down", "pad:up", "pad:a"}, {"space", "1"}},
    {"menu: Left and Right type nothing",
     {"space", "pad:right", "pad:left", "pad:a"},
     {"space", "R"}},
    {"menu: B is E, which only asks", {"space", "pad:b"}, {"space", "E"}},
    {"exit question: A on N, where the focus starts",
     {"space", "pad:b", "pad:a"},
     {"space", "E", "N"}},
    {"exit question: B is N", {"space", "pad:b", "pad:b"}, {"space", "E", "N"}},
    {"exit question: Up to Y, then A leaves",
     {"space", "pad:b", "pad:up", "pad:a"},
     {"space", "E", "Y"}},
    {"exit question: Down at N stays on N",
     {"space", "pad:b", "pad:down", "pad:a"},
     {"space", "E", "N"}},
    {"menu again: the focus starts over on the first entry",
     {"space", "pad:down", "pad:down", "pad:b", "pad:b", "pad:a"},
     {"space", "E", "N", "R"}},
    {"name question: A is N",
     Tokens{"space"} + DOWN_4 + Tokens{"pad:a", "pad:a"},
     {"space", "U", "N"}},
    {"name question: Up and A is Y; the name itself takes no pad",
     Tokens{"space"} + DOWN_4 +
         Tokens{"pad:a", "pad:up", "pad:a", "pad:a", "pad:b", "pad:left", "A", "enter", "pad:b"},
     {"space", "U", "Y", "A", "enter", "N"}},
    {"rules page 1: Right turns the page",
     {"space", "pad:a", "pad:right"},
     {"space", "R", "right"}},
    {"rules page 1: A on the first target turns it too",
     {"space", "pad:a", "pad:a"},
     {"space", "R", "right"}},
    {"rules page 1: Left types nothing", {"space", "pad:a", "pad:left"}, {"space", "R"}},
    {"rules page 1: B is X", {"space", "pad:a", "pad:b"}, {"space", "R", "X"}},
    {"rules page 1: Up to X, A", {"space", "pad:a", "pad:up", "pad:a"}, {"space", "R", "X"}},
    {"rules page 2: Left turns back, Right types nothing",
     {"space", "pad:a", "pad:right", "pad:right", "pad:left"},
     {"space", "R", "right", "left"}},
    {"rules page 2: A on its first target turns back",
     {"space", "pad:a", "pad:a", "pad:a"},
     {"space", "R", "right", "left"}},
    {"rules page 2: B is X",
     {"space", "pad:a", "pad:right", "pad:b"},
     {"space", "R", "right", "X"}},
    {"help page: A on X, its first target", {"space", "H", "pad:a"}, {"space", "H", "X"}},
    {"help page: B is X", {"space", "H", "pad:b"}, {"space", "H", "X"}},
    {"help page: the arrows are the page's arrow keys, which it passes over",
     {"space", "H", "pad:left", "pad:right", "pad:up", "pad:a"},
     {"space", "H", "left", "right", "right"}},
    {"hidden page: no pad leaves it",
     {"space", "H", "home", "pad:b", "pad:a"},
     {"space", "H", "home"}},
    {"match prompt: A is space", {"space", "1", "pad:a"}, {"space", "1", "space"}, USER_BEGINS},
    {"column choice: Left and Right move the token, A drops it",
     MATCH + Tokens{"pad:left", "pad:left", "pad:right", "pad:a"},
     MATCH + Tokens{"left", "left", "right", "space"}, USER_BEGINS},
    {"column choice: Up, Down and B type nothing",
     MATCH + Tokens{"pad:up", "pad:down", "pad:b", "pad:start"}, MATCH + Tokens{"space"},
     USER_BEGINS},
    {"column choice: pressed during the drop, read by the next choice",
     MATCH + Tokens{"pad:a", "wait:100", "pad:left", "pad:a"},
     MATCH + Tokens{"space", "wait:100", "left", "space"}, USER_BEGINS},
    {"a whole match, then the closing prompt",
     MATCH + Tokens{"pad:left", "pad:a", "pad:right", "pad:right", "pad:a", "pad:left", "pad:a",
                    "pad:left", "pad:a", "pad:a", "pad:a"},
     MATCH + Tokens{"left", "space", "right", "right", "space", "left", "space", "left", "space",
                    "space", "R"},
     USER_BEGINS},
};

TEST(GamepadScreens, APadPressPlaysAsTheKeyItStandsFor) {
    for (const Case& c : CASES) {
        ReplayOptions options;
        // Both runs draw from the same list of random numbers, so in a match the CPU's play cannot
        // be what makes them differ.
        options.random = c.random;
        const ReplayResult by_pad = replay(c.pad, options);
        const ReplayResult by_keys = replay(c.keys, options);
        // Without this check a row whose presses never reached the program could still pass, for
        // instance one where the pad is expected to type nothing.
        EXPECT_FALSE(events(by_pad, "pad").empty()) << c.what;
        EXPECT_EQ(log_without(by_pad, {"pad"}), log_without(by_keys, {"pad"})) << c.what;
        // Compared inside EXPECT_TRUE, so a mismatch reports the row's name and does not print two
        // whole screens.
        EXPECT_TRUE(by_pad.final_screen == by_keys.final_screen) << c.what;
    }
}

// Where the screen looks for a key only now and then (the title, the
// blinking prompts), a press that types nothing costs a look, so it is not
// compared by the log's times: it reads no key and leaves the screen.
TEST(GamepadScreens, WhatAScreenDoesNotTakeReadsNoKey) {
    // A and Start are left out because they do type on these screens: both are space on the title.
    const Tokens nothing = {"pad:b", "pad:up", "pad:down", "pad:left", "pad:right"};
    // Hides the outer Case inside this test. One script is enough here, since the run to compare
    // with is the same script without the presses.
    struct Case {
        const char* what;
        Tokens to_screen;
        std::vector<double> random = {};
    };
    // The title needs no token. The closing prompt is reached by the four drops of the whole match
    // above, stopping before the space that answers the prompt.
    const Case cases[] = {
        {"the title", {}},
        {"the match prompt", {"space", "1"}, USER_BEGINS},
        {"the closing prompt",
         MATCH +
             Tokens{"left", "space", "right", "right", "space", "left", "space", "left", "space"},
         USER_BEGINS},
    };
    for (const Case& c : cases) {
        ReplayOptions options;
        options.random = c.random;
        const ReplayResult before = replay(c.to_screen, options);
        const ReplayResult after = replay(c.to_screen + nothing, options);
        EXPECT_EQ(events(after, "key"), events(before, "key")) << c.what;
        // All five presses must be logged, which shows that the equal key lists do not come from
        // presses that got lost.
        EXPECT_EQ(events(after, "pad").size(), nothing.size()) << c.what;
        EXPECT_TRUE(after.final_screen == before.final_screen) << c.what;
        EXPECT_FALSE(after.exited) << c.what;
    }
}

TEST(GamepadScreens, TheLogSaysWhatEachPressTyped) {
    const ReplayResult r = replay({"space", "pad:down", "pad:left", "pad:b"});
    // The number is how many keys the press typed: Down just moves the focus, Left does nothing on
    // the menu, and B types one key.
    EXPECT_EQ(events(r, "pad"),
              (std::vector<std::string>{"pad down types 0", "pad left types 0", "pad b types 1"}));
    // The last key is taken because the space that left the title was read before it.
    EXPECT_EQ(events(r, "key").back(), "key 69");  // E
}

// Where the focus is drawn after a script: the box the backend frames, or
// none (-1 -1).
std::pair<int, int> focus_after(const Tokens& tokens) {
    // The result is dropped on purpose: what counts is the state the replay leaves in the machine,
    // which focused_box reads next.
    replay(tokens);
    ClickBox box{};
    if (!focused_box(box)) return {-1, -1};
    return {box.top, box.bottom};
}

TEST(GamepadScreens, TheFocusShowsAfterPadInputUntilAKeyOrAClick) {
    const ClickTargets& t = machine().click_targets;
    replay({"space"});
    // These pairs are copies, while t refers to the live machine. The replays below put other
    // targets there, so the menu's boxes are saved first.
    const std::pair<int, int> entry_r{t.boxes[0].top, t.boxes[0].bottom};
    const std::pair<int, int> entry_1{t.boxes[1].top, t.boxes[1].bottom};
    const std::pair<int, int> none{-1, -1};
    EXPECT_EQ(focus_after({"space"}), none);
    EXPECT_EQ(focus_after({"pad:b"}), none);     // the title has no box to frame
    // The press belongs to the title, yet the frame shows on the menu it opens: showing the focus
    // carries over to the next screen.
    EXPECT_EQ(focus_after({"pad:a"}), entry_r);  // the menu after it has
    // Up cannot move from the first entry, but it still makes the frame appear.
    EXPECT_EQ(focus_after({"space", "pad:up"}), entry_r);
    // The first Down already moves to the second entry; it is not spent on showing the frame.
    EXPECT_EQ(focus_after({"space", "pad:down"}), entry_1);
    EXPECT_EQ(focus_after({"space", "pad:down", "x"}), none);              // a key the menu ignores
    EXPECT_EQ(focus_after({"space", "pad:down", "click:600,300"}), none);  // a click on nothing
    EXPECT_EQ(focus_after({"space", "pad:down", "x", "pad:up"}), entry_r);
    EXPECT_EQ(focus_after({"space", "1", "space", "pad:left"}), none);  // the token is the focus
}

TEST(GamepadScreens, AQuestionsFocusStartsOnN) {
    replay({"space", "pad:b", "pad:left"});
    const ClickTargets& t = machine().click_targets;
    ClickBox box{};
    // ASSERT stops the test here, since without a focused box the checks on its key would mean
    // nothing.
    ASSERT_TRUE(focused_box(box));
    EXPECT_EQ(box.key, KeyEntry{'N'});
    // The key typed by B is N as well, so both A at the start and B answer the question the same
    // way.
    EXPECT_EQ(t.back, KeyEntry{'N'});
}

TEST(GamepadScreens, AResetMachineHasNoFocus) {
    replay({"space", "pad:down", "pad:down"});
    // Two Downs from entry 0 give 2. Checking it first proves that the 0 after the reset is the
    // work of the reset.
    EXPECT_EQ(machine().pad_focus.box, 2);
    reset_machine();
    ClickBox box{};
    EXPECT_FALSE(focused_box(box));
    EXPECT_EQ(machine().pad_focus.box, 0);
    EXPECT_FALSE(machine().pad_focus.shown);
}

TEST(GamepadScreens, ReplayPadTokensNameTheButtons) {
    // Refused in turn: an empty name, an unknown one, a capital letter, a button that is not
    // supported, two names in one token, and the word without its colon.
    for (const char* bad : {"pad:", "pad:x", "pad:A", "pad:select", "pad:a,b", "pad"}) {
        std::string error;
        EXPECT_FALSE(parse_script({bad}, error).has_value()) << bad;
    }
    std::string error;
    // The tokens must stand in the order of PadButton, because the loop below turns each index
    // into a button: index 2, for example, compares pad:start with the third button.
    auto script = parse_script(
        {"pad:a", "pad:b", "pad:start", "pad:up", "pad:down", "pad:left", "pad:right"}, error);
    ASSERT_TRUE(script.has_value()) << error;
    // The index runs up to PAD_BUTTONS, so a button added to the enum needs its token added to the
    // list above, or the loop reads past the end of the script.
    for (int b = 0; b < PAD_BUTTONS; ++b)
        EXPECT_EQ((*script)[b].key, pad_entry(static_cast<PadButton>(b))) << b;
}
}  // namespace
