// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/board_geometry.h"
#include "replay_support.h"

namespace {
// The user begins a level-1 match; the first column choice is waiting.
const std::vector<std::string> FIRST_TURN{"space", "1", "space"};

ReplayOptions user_begins() {
    ReplayOptions options;
    options.random = {0.3};
    return options;
}

// The column whose hovering token is on screen, 0 for none, -1 for several.
int hovering_column(const Pixels& pixels) {
    int found = 0;
    for (int column = 1; column <= 7; ++column) {
        if (pixel_at(pixels, hole_x(column), HOVER_Y) != 12) continue;
        found = found == 0 ? column : -1;
    }
    return found;
}

std::vector<std::string> with(std::vector<std::string> tokens,
                              const std::vector<std::string>& more) {
    tokens.insert(tokens.end(), more.begin(), more.end());
    return tokens;
}

// Key and sound events, without time stamps, from log index `from` on.
std::vector<std::string> keys_and_sounds(const ReplayResult& r, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < r.log.size(); ++i) {
        std::string event = r.log[i].substr(r.log[i].find(' ') + 1);
        if (event.starts_with("key") || event.starts_with("sound")) out.push_back(event);
    }
    return out;
}

TEST(ColumnChoice, SixPressesFromColumnFourStopAtTheEdgeAndEachClicks) {
    const std::pair<const char*, int> sides[] = {{"left", 1}, {"right", 7}};
    for (auto [key, edge] : sides) {
        std::vector<std::string> tokens = FIRST_TURN;
        tokens.push_back("shot:start");
        for (int k = 1; k <= 6; ++k) {
            tokens.push_back(key);
            tokens.push_back("shot:" + std::to_string(k));
        }
        tokens.push_back("space");
        tokens.push_back("shot:next turn");
        ReplayResult r = replay(tokens, user_begins());
        ASSERT_EQ(r.shots.size(), 8u);

        int step = edge < 4 ? -1 : 1;
        EXPECT_EQ(hovering_column(r.shots[0].pixels), 4) << key;
        for (int k = 1; k <= 6; ++k) {
            int expected = k <= 3 ? 4 + step * k : edge;
            EXPECT_EQ(hovering_column(r.shots[k].pixels), expected) << key << " press " << k;
        }
        // The token dropped into the edge column; the next turn starts over column 4.
        EXPECT_EQ(pixel_at(r.shots[7].pixels, hole_x(edge), hole_y(LAST_ROW)), 12) << key;
        EXPECT_EQ(hovering_column(r.shots[7].pixels), 4) << key;

        // Every press clicks at 300 Hz for 20 ms, one right after the other.
        std::vector<long long> clicks;
        for (std::size_t i = 0; i + 1 < r.log.size(); ++i) {
            if (!r.log[i].ends_with(" sound 300")) continue;
            clicks.push_back(std::stoll(r.log[i]));
            EXPECT_EQ(r.log[i + 1], std::to_string(clicks.back() + 20) + " sound off") << key;
        }
        ASSERT_EQ(clicks.size(), 6u) << key;
        long long first = clicks.front();
        for (int k = 0; k < 6; ++k) EXPECT_EQ(clicks[k], first + 20 * k) << key;
        EXPECT_EQ(time_of(r, "sound 700"), first + 120) << "the drop follows the last click";
    }
}

TEST(ColumnChoice, IgnoredKeysDrawAndSoundNothingAndScanCode32CountsAsSpace) {
    // K and M carry the bytes of Left's and Right's scan codes, but as characters.
    ReplayResult r =
        replay(with(FIRST_TURN, {"shot:before", "a", "7", "enter", "K", "M", "esc", "byte:200",
                                 "up", "down", "home", "f1", "end", "shot:after", "ext:32"}),
               user_begins());
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(hovering_column(r.shots[0].pixels), 4);
    EXPECT_TRUE(r.shots[0].pixels == r.shots[1].pixels);
    EXPECT_EQ(r.shots[0].time_ms, r.shots[1].time_ms);
    // No click; the scan code 32 drops the token into column 4 at once.
    EXPECT_TRUE(events(r, "sound 300").empty());
    EXPECT_EQ(time_of(r, "sound 700"), r.shots[1].time_ms);
    EXPECT_EQ(pixel_at(r.final_screen, 320, 367), 12);
}

TEST(ColumnChoice, SpaceOverAFullColumnOnlyErasesAndRedrawsTheToken) {
    // The CPU opens in column 4 and fills it with the user up to row 1; its
    // ninth token goes into column 3.
    ReplayOptions options;
    options.random = {0.7, 0.5};
    ReplayResult r =
        replay({"space", "1", "space", "space", "left", "space", "right", "right", "space", "space",
                "shot:before", "space", "shot:full", "left", "space"},
               options);
    ASSERT_EQ(r.shots.size(), 2u);
    EXPECT_EQ(pixel_at(r.shots[0].pixels, 320, 107), 12) << "column 4 is full";
    EXPECT_EQ(hovering_column(r.shots[0].pixels), 4);
    EXPECT_TRUE(r.shots[0].pixels == r.shots[1].pixels);
    EXPECT_EQ(r.shots[0].time_ms, r.shots[1].time_ms) << "no delay, no sound";

    std::size_t ninth = 0;
    for (int n = 0; ninth < r.log.size(); ++ninth)
        if (r.log[ninth].ends_with(" sound 700") && ++n == 9) break;
    ASSERT_LT(ninth, r.log.size());
    EXPECT_EQ(keys_and_sounds(r, ninth),
              (std::vector<std::string>{"sound 700", "sound off", "key 32", "key 0", "key 75",
                                        "sound 300", "sound off", "key 32", "sound 700",
                                        "sound off", "sound 700", "sound off"}));
    // Column 3 held the user's and the CPU's token: the new one is on row 4.
    EXPECT_EQ(pixel_at(r.final_screen, 268, hole_y(4)), 12);
}

TEST(ColumnChoice, KeysTypedAheadMoveTheNextHoveringTokenAtOnce) {
    // The first drop starts at `first`; the user's next turn at first + 2 * 2070.
    struct Case {
        int wait;  // after the first space: during the user's drop or the CPU's
        std::vector<std::string> keys;
        int column;
    };
    const Case cases[] = {
        {500, {"left", "wait:10", "left", "wait:10", "space"}, 2},
        {2500, {"left", "wait:10", "left", "wait:10", "space"}, 2},
        {1000, {"right", "wait:10", "space"}, 5},
        {3000, {"space"}, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens =
            with(FIRST_TURN, {"space", "wait:" + std::to_string(c.wait)});
        tokens = with(tokens, c.keys);
        ReplayResult r = replay(tokens, user_begins());
        long long first = time_of(r, "sound 700");
        long long turn = first + 2 * 2070;
        int presses = c.column == 4 ? 0 : std::abs(c.column - 4);
        ASSERT_GE(events(r, "sound 700").size(), 3u) << c.wait;
        std::size_t third = 0;
        for (int n = 0; third < r.log.size(); ++third)
            if (r.log[third].ends_with(" sound 700") && ++n == 3) break;
        EXPECT_EQ(std::stoll(r.log[third]), turn + 20 * presses) << c.wait;
        EXPECT_EQ(events(r, "sound 300").size(), static_cast<std::size_t>(presses)) << c.wait;
        EXPECT_EQ(time_of(r, "sound 300"), presses ? turn : -1) << c.wait;
        // The CPU answered the first token in column 4.
        int row = c.column == 4 ? 4 : 6;
        EXPECT_EQ(pixel_at(r.final_screen, hole_x(c.column), hole_y(row)), 12) << c.wait;
    }
}
}  // namespace
