// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/picture_scale.h"
#include "platform/pointer.h"
#include "replay_support.h"

namespace {
constexpr KeyEntry LEFT = KEY_EXTENDED | SCAN_LEFT, RIGHT = KEY_EXTENDED | SCAN_RIGHT;

// Two boxes, a board of 7 columns 52 apart centred on 320, and space anywhere.
ClickTargets sample_targets(int current) {
    // N overlaps Y: the first box listed wins.
    ClickTargets t = click_boxes({{10, 10, 40, 40, 'Y'}, {35, 35, 60, 60, 'N'}});
    t.columns = {.first_centre = 164,
                 .spacing = 52,
                 .count = 7,
                 .top = 0,
                 .bottom = 394,
                 .step_left = LEFT,
                 .step_right = RIGHT,
                 .choose = ' ',
                 .current = static_cast<std::int8_t>(current)};
    t.anywhere = 'a';
    return t;
}

// A list of boxes counts itself, up to a full set.
static_assert(click_boxes({ClickBox{}, ClickBox{}, ClickBox{}}).box_count == 3);
constexpr ClickBox FULL_SET[ClickTargets::MAX_BOXES] = {};
static_assert(click_boxes(FULL_SET).box_count == ClickTargets::MAX_BOXES);

std::vector<KeyEntry> keys_at(const ClickTargets& t, int x, int y) {
    KeyEntry out[MAX_CLICK_KEYS];
    int n = click_keys(t, x, y, out);
    return {out, out + n};
}

TEST(Pointer, AClickTypesTheKeysOfWhatItHits) {
    struct Case {
        int current, x, y;
        std::vector<KeyEntry> keys;
    };
    const Case cases[] = {
        {4, 10, 10, {'Y'}},                      // a box's corner is inside
        {4, 38, 38, {'Y'}},                      // where boxes overlap
        {4, 60, 60, {'N'}},                      //
        {4, 320, 200, {' '}},                    // the column the chooser is on
        {4, 372, 53, {RIGHT, ' '}},              // one to the right, above the board
        {4, 138, 394, {LEFT, LEFT, LEFT, ' '}},  // column 1's left edge, board's foot
        {1, 501, 100, {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, ' '}},  // across the board
        {4, 137, 100, {'a'}},                                            // left of the board
        {4, 502, 100, {'a'}},                                            // right of it
        {4, 320, 395, {'a'}},                                            // below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys_at(sample_targets(c.current), c.x, c.y), c.keys)
            << c.x << "," << c.y << " from column " << c.current;
    EXPECT_TRUE(keys_at(ClickTargets{}, 320, 240).empty());
}

// Three boxes in a row with gaps of 21 and 10 pixels, and one far below.
ClickTargets boxes_in_a_row() {
    return click_boxes({{100, 100, 139, 119, 'A'},
                        {161, 100, 199, 119, 'B'},
                        {210, 100, 249, 119, 'C'},
                        {100, 300, 139, 319, 'D'}});
}

TEST(Pointer, ATapReachesTheNearestBoxWithinItsReach) {
    struct Case {
        int x, y, reach, box;  // box: index in boxes_in_a_row, -1 none
    };
    const Case cases[] = {
        {120, 110, 0, 0},   {120, 110, 30, 0},   // on a box: that box, reach or not
        {95, 110, 0, -1},   {95, 110, 5, 0},     // left of A: only with the reach
        {94, 110, 5, -1},                        // one pixel too far
        {120, 125, 6, 0},   {120, 125, 5, -1},   // below A
        {145, 110, 30, 0},  {155, 110, 30, 1},   // in the gap A-B: the nearer
        {150, 110, 30, 0},  {151, 110, 30, 1},   // halfway: the first listed
        {205, 110, 30, 2},  {204, 110, 30, 1},   // the gap B-C
        {142, 123, 5, 0},   {142, 123, 4, -1},   // off A's corner: 3 across, 4 down
        {120, 209, 90, 0},  {120, 210, 90, 3},   // between A and D
        {120, 209, 89, -1},                      // beyond the reach of both
        {-3, 110, 110, 0},  {120, 481, 170, 3},  // off the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(box_at(boxes_in_a_row(), c.x, c.y, c.reach), c.box)
            << c.x << "," << c.y << " reach " << c.reach;
    EXPECT_EQ(box_at(ClickTargets{}, 120, 110, 100), -1);
}

TEST(Pointer, ATapOnNoTargetTakesTheNearestBoxBeforeAnywhere) {
    struct Case {
        int x, y, reach;
        std::vector<KeyEntry> keys;
    };
    const Case cases[] = {
        {65, 50, 0, {'a'}},                       // a click beside N: anywhere
        {65, 50, 5, {'N'}},                       // a tap reaching it
        {65, 50, 4, {'a'}},                       // one that does not
        {100, 100, 60, {'N'}},                    // left of the board, N nearer than Y
        {140, 50, 100, {LEFT, LEFT, LEFT, ' '}},  // on column 1: the column, not N
        {-3, 20, 13, {'Y'}},                      // off the picture, reaching Y
        {-3, 20, 12, {}},                         // off the picture, reaching nothing: not anywhere
        {320, -5, 20, {}},                        // above the board: no column off the picture
    };
    for (const Case& c : cases) {
        KeyEntry out[MAX_CLICK_KEYS];
        const int n = click_keys(sample_targets(4), c.x, c.y, out, c.reach);
        EXPECT_EQ(std::vector<KeyEntry>(out, out + n), c.keys)
            << c.x << "," << c.y << " reach " << c.reach;
    }
}

TEST(Pointer, ATapKeepsItsPointOffThePictureAndItsReach) {
    struct Case {
        int x, y, reach;
    };
    const Case cases[] = {{0, 0, 1},
                          {639, 479, MAX_TAP_REACH},
                          {-MAX_TAP_REACH, -MAX_TAP_REACH, MAX_TAP_REACH},
                          {639 + MAX_TAP_REACH, 479 + MAX_TAP_REACH, MAX_TAP_REACH},
                          {-5, 300, 22}};
    for (const Case& c : cases) {
        const KeyEntry tap = tap_entry(c.x, c.y, c.reach);
        EXPECT_TRUE(is_click(tap));
        EXPECT_FALSE(is_pad(tap));  // the reach keeps clear of the pad's bit
        EXPECT_EQ(std::tuple(click_x(tap), click_y(tap), click_reach(tap)),
                  std::tuple(c.x, c.y, c.reach));
    }
    // A click is as it was: no reach, its point as it is.
    EXPECT_EQ(click_reach(click_entry(639, 479)), 0);
    EXPECT_EQ(std::pair(click_x(click_entry(639, 479)), click_y(click_entry(639, 479))),
              std::pair(639, 479));
}

TEST(Pointer, APictureOutputPointMapsBackThroughTheFit) {
    struct Case {
        int out_w, out_h, out_x, out_y;
        bool inside;
        int x, y;
    };
    const Case cases[] = {
        {640, 480, 0, 0, true, 0, 0},        {640, 480, 639, 479, true, 639, 479},
        {1280, 960, 641, 3, true, 320, 1},   {1920, 1080, 239, 500, false, 0, 0},  // pillarbox
        {1920, 1080, 240, 0, true, 0, 0},    {1920, 1080, 1679, 1079, true, 639, 479},
        {390, 844, 195, 300, true, 320, 39}, {390, 844, 195, 100, false, 0, 0},  // letterbox
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        bool inside = picture_point(plan_picture_scale(c.out_w, c.out_h), c.out_x, c.out_y, x, y);
        EXPECT_EQ(inside, c.inside)
            << c.out_w << "x" << c.out_h << " at " << c.out_x << "," << c.out_y;
        if (inside && c.inside) {
            EXPECT_EQ(std::pair(x, y), std::pair(c.x, c.y)) << c.out_x << "," << c.out_y;
        }
    }
}

TEST(Pointer, AnOutputPointOnTheBarsMapsOffThePicture) {
    struct Case {
        int out_w, out_h, out_x, out_y, x, y;
    };
    const Case cases[] = {
        {1280, 960, 641, 3, 320, 1},      // on the picture: as picture_point
        {1920, 1080, 239, 500, -1, 222},  // the pillarbox's last pixel left of it
        {1920, 1080, 1680, 0, 640, 0},    // the first right of it
        {390, 844, 195, 275, 320, -2},    // the letterbox above: rounded down
        {390, 844, 195, 100, 320, -290},  //
        {390, 844, 0, 568, 0, 480},       // the first pixel below
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        picture_point_anywhere(plan_picture_scale(c.out_w, c.out_h), c.out_x, c.out_y, x, y);
        EXPECT_EQ(std::pair(x, y), std::pair(c.x, c.y))
            << c.out_w << "x" << c.out_h << " at " << c.out_x << "," << c.out_y;
    }
}

std::vector<int> bytes_read;
std::vector<bool> pushed;

// A full queue of clicks, each of which types the most keys a click can.
void clicks_across_the_board() {
    bytes_read.clear();
    pushed.clear();
    ClickTargets t = sample_targets(1);
    set_click_targets(t);
    for (int i = 0; i < KeyQueue::CAPACITY + 2; ++i) pushed.push_back(push_click(480, 100));
    for (;;) bytes_read.push_back(read_key());
}

TEST(Pointer, QueuedClicksBecomeTheirKeysInTurnAndAFullQueueRefusesMore) {
    ReplayResult r = run_replay({}, {}, clicks_across_the_board);
    std::vector<bool> expected_pushed(KeyQueue::CAPACITY, true);
    expected_pushed.push_back(false);
    expected_pushed.push_back(false);
    EXPECT_EQ(pushed, expected_pushed);
    std::vector<int> one_click;
    for (int i = 0; i < 6; ++i) one_click.insert(one_click.end(), {0, SCAN_RIGHT});
    one_click.push_back(' ');
    std::vector<int> expected;
    for (int i = 0; i < KeyQueue::CAPACITY; ++i)
        expected.insert(expected.end(), one_click.begin(), one_click.end());
    EXPECT_EQ(bytes_read, expected);
    EXPECT_EQ(events(r, "click").size(), static_cast<std::size_t>(KeyQueue::CAPACITY));
    clear_click_targets();
}

// A click that hits nothing is passed over: key_waiting says no key.
void click_on_nothing_then_key() {
    bytes_read.clear();
    clear_click_targets();
    push_click(5, 5);
    bytes_read.push_back(key_waiting() ? 1 : 0);
    push_key('q');
    bytes_read.push_back(read_key());
}

TEST(Pointer, AClickOnNothingIsNoKey) {
    ReplayResult r = run_replay({}, {}, click_on_nothing_then_key);
    EXPECT_EQ(bytes_read, (std::vector<int>{0, 'q'}));
    EXPECT_EQ(events(r, "click"), std::vector<std::string>{"click 5,5 types 0"});
}

TEST(Pointer, ReplayClickTokensAreCheckedAgainstThePicture) {
    for (const char* bad : {"click:640,0", "click:0,480", "click:-1,0", "click:3", "click:3,",
                            "click:,3", "click:1,2,3", "click:a,b"}) {
        std::string error;
        EXPECT_FALSE(parse_script({bad}, error).has_value()) << bad;
    }
    std::string error;
    auto script = parse_script({"click:639,479"}, error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ((*script)[0].key, click_entry(639, 479));
}
std::vector<bool> taps_pushed;

// Taps at the edges of where one may land, then two read as the keys they
// type: one from the bar left of the picture, one just off N's corner.
void taps_near_the_picture() {
    bytes_read.clear();
    taps_pushed.clear();
    set_click_targets(sample_targets(4));
    taps_pushed.push_back(push_tap(-10, 5, 10));    // on the bar, within reach
    taps_pushed.push_back(push_tap(-11, 5, 10));    // too far off
    taps_pushed.push_back(push_tap(320, 489, 10));  // below the picture
    taps_pushed.push_back(push_tap(320, 490, 10));  // too far below
    taps_pushed.push_back(push_tap(5, 5, 0));       // no reach: a click
    taps_pushed.push_back(push_tap(-1, 5, 0));      // which stays on the picture
    reset_key_queue();
    push_tap(-10, 40, 1000);  // a reach beyond the most is the most
    push_tap(62, 62, 3);
    bytes_read.push_back(read_key());
    bytes_read.push_back(read_key());
}

TEST(Pointer, ATapLandsUpToItsReachOffThePictureAndTypesTheBoxItReaches) {
    ReplayResult r = run_replay({}, {}, taps_near_the_picture);
    EXPECT_EQ(taps_pushed, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(bytes_read, (std::vector<int>{'Y', 'N'}));
    EXPECT_EQ(events(r, "click"),
              (std::vector<std::string>{"click -10,40 types 1", "click 62,62 types 1"}));
    clear_click_targets();
}

}  // namespace
