// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_support.h"

namespace {
struct Phase {
    int at;      // ms after the drop began
    int above;   // centre of the token above the column
    int centre;  // centre of its hole
    int ring;    // on its hole's 18-pixel ring
};

// Log index of the first drop's tone; 0 when there is none.
std::size_t first_drop(const ReplayResult& r) {
    for (std::size_t i = 1; i + 1 < r.log.size(); ++i)
        if (r.log[i].ends_with(" sound 700")) return i;
    return 0;
}

// Shots at each phase's time after `key`, the key that starts the drop.
std::vector<std::string> shots_after(const std::vector<Phase>& phases) {
    std::vector<std::string> tokens;
    int previous = 0;
    for (const Phase& p : phases) {
        tokens.push_back("wait:" + std::to_string(p.at - previous));
        tokens.push_back("shot:" + std::to_string(p.at));
        previous = p.at;
    }
    return tokens;
}

void expect_phases(const ReplayResult& r, std::size_t first_shot, const std::vector<Phase>& phases,
                   int x, int y, int main_colour, int ring_colour) {
    ASSERT_GE(r.shots.size(), first_shot + phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k) {
        const Phase& p = phases[k];
        const Pixels& px = r.shots[first_shot + k].pixels;
        SCOPED_TRACE("at +" + std::to_string(p.at) + " ms");
        if (p.above) {
            EXPECT_EQ(pixel_at(px, x, 53), p.above == 1 ? main_colour : 15);
        }
        EXPECT_EQ(pixel_at(px, x, y), p.centre ? main_colour : 15);
        EXPECT_EQ(pixel_at(px, x + 18, y), p.ring ? ring_colour : 15);
        EXPECT_EQ(pixel_at(px, x + 23, y), 1) << "the rim stays";
    }
}

// 1 shown, 2 blank, 0 not looked at.
const std::vector<Phase> BLINKS = {
    {170, 1, 0, 0},  {370, 2, 0, 0},  {570, 1, 0, 0},  {770, 2, 0, 0},
    {970, 1, 0, 0},  {1170, 2, 0, 0}, {1370, 2, 1, 1}, {1570, 2, 0, 0},
    {1770, 2, 1, 1}, {1970, 2, 0, 0}, {2069, 2, 0, 0},
};

TEST(DropAnimation, BlinksThreeTimesAboveAndTwiceInTheHoleThenTheNextTurnFollows) {
    ReplayOptions options;
    options.random = {0.3};
    std::vector<std::string> tokens{"space", "1", "space", "space"};
    std::vector<Phase> phases = BLINKS;
    phases.push_back({2100, 0, 1, 1});  // the token stays; the CPU's token is falling
    for (const std::string& t : shots_after(phases)) tokens.push_back(t);
    ReplayResult r = replay(tokens, options);

    const std::size_t drop = first_drop(r);
    ASSERT_GT(drop, 0u);
    const long long start = std::stoll(r.log[drop]);
    EXPECT_EQ(r.log[drop - 1], std::to_string(start) + " key 32") << "right after the space";
    EXPECT_EQ(r.log[drop + 1], std::to_string(start + 70) + " sound off");
    ASSERT_EQ(r.shots.size(), phases.size());
    for (std::size_t k = 0; k < phases.size(); ++k)
        EXPECT_EQ(r.shots[k].time_ms, start + phases[k].at);
    expect_phases(r, 0, phases, 320, 367, 12, 4);

    // The CPU's token falls 2070 ms after the user's, and the user's next turn 2070 ms later.
    std::vector<long long> drops;
    for (const std::string& line : r.log)
        if (line.ends_with(" sound 700")) drops.push_back(std::stoll(line));
    EXPECT_EQ(drops, (std::vector<long long>{start, start + 2070}));
    EXPECT_EQ(r.log.back(), std::to_string(start + 2 * 2070) + " idle");
}

TEST(DropAnimation, ATokenInRowOneBlinksInTheTopHole) {
    // The CPU opens in column 4; the user's fourth token fills it at row 1,
    // just above the CPU's token in row 2.
    ReplayOptions options;
    options.random = {0.7, 0.5};
    std::vector<std::string> tokens{"space", "1",     "space", "space", "left",
                                    "space", "right", "right", "space", "space"};
    for (const std::string& t : shots_after(BLINKS)) tokens.push_back(t);
    ReplayResult r = replay(tokens, options);
    expect_phases(r, 0, BLINKS, 320, 107, 12, 4);
    for (const Shot& shot : r.shots) EXPECT_EQ(pixel_at(shot.pixels, 320, 159), 14) << shot.time_ms;
    EXPECT_EQ(pixel_at(r.final_screen, 320, 107), 12);
}

TEST(DropAnimation, TheCpuOpeningBlinksInYellowAndGrey) {
    ReplayOptions options;
    options.random = {0.9, 0.0};  // column 1
    std::vector<std::string> tokens{"space", "1", "space"};
    for (const std::string& t : shots_after(BLINKS)) tokens.push_back(t);
    ReplayResult r = replay(tokens, options);
    // The waits count from the prompt's key, which is also when the drop begins.
    const std::size_t drop = first_drop(r);
    ASSERT_GT(drop, 0u);
    std::size_t key = drop;
    while (key > 0 && !r.log[key].ends_with(" key 32")) --key;
    EXPECT_EQ(std::stoll(r.log[key]), std::stoll(r.log[drop])) << r.log[key];
    expect_phases(r, 0, BLINKS, 164, 367, 14, 7);
}
}  // namespace
