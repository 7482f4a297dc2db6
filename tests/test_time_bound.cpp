// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "replay_support.h"

namespace {
TEST(TimeBound, StopsAReplayThatWouldRunPastItWhetherDelayingOrBlocked) {
    struct Case {
        std::vector<std::string> tokens;
        std::int64_t bound;
        bool stopped;
    };
    const Case cases[] = {
        {{"wait:30000", "E"}, 5000, true},             // the title's ticks pass the bound
        {{"wait:30000", "E"}, 60000, false},           // far enough: the menu shows its question
        {{"space", "wait:100000", "E"}, 50000, true},  // the menu waits for a late key
        {{"space", "wait:100000", "E"}, 0, false},     // no bound
    };
    for (const Case& c : cases) {
        ReplayOptions options;
        options.max_time_ms = c.bound;
        ReplayResult r = replay(c.tokens, options);
        EXPECT_EQ(r.timed_out, c.stopped) << c.bound;
        EXPECT_FALSE(r.exited);
        if (c.stopped) {
            EXPECT_EQ(r.end_time_ms, c.bound);
            EXPECT_EQ(r.log.back(), std::to_string(c.bound) + " time bound");
            EXPECT_TRUE(events(r, "text 320 195").empty());
        } else {
            EXPECT_EQ(events(r, "text 320 195").size(), 1u) << "exit question";
        }
    }
}
}  // namespace
