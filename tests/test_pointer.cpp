// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
}  // namespace
