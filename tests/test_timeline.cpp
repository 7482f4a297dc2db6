// SPDX-License-Identifier: MIT
// The pacing rule the window and the page share, on a clock the test moves:
// what each delay and tone starts from, and what that does over a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/timeline.h"

namespace {
constexpr std::int64_t MS = 1000;

TEST(Timeline, AStepStartsFromTheLastPointOnlyJustAfterTheProgramLeftIt) {
    const TimelinePoint point{10 * MS, 12 * MS};  // left 2 ms after its deadline: a late timer
    struct Case {
        const char* what;
        std::optional<TimelinePoint> last;
        std::int64_t now_us;
        std::int64_t expected_us;
    };
    const Case cases[] = {
        {"no point yet: the clock", std::nullopt, 7 * MS, 7 * MS},
        {"at once", point, 12 * MS, 10 * MS},
        {"a little later", point, 12 * MS + ON_TIMELINE_US / 2, 10 * MS},
        {"at the limit", point, 12 * MS + ON_TIMELINE_US, 10 * MS},
        {"past the limit: the clock", point, 12 * MS + ON_TIMELINE_US + 1,
         12 * MS + ON_TIMELINE_US + 1},
        {"a clock that stepped back: the clock", point, 11 * MS, 11 * MS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(program_time_us(c.last, c.now_us), c.expected_us) << c.what;
}

// A backend on a clock the test moves: each delay returns `late_us` after its
// deadline, and the program works `work_us` between steps.
struct Paced {
    ProgramTimeline timeline;
    std::int64_t clock_us = 1'000 * MS;

    std::int64_t delay(int ms, std::int64_t late_us) {
        const std::int64_t deadline = timeline.now_us(clock_us) + ms * MS;
        clock_us = std::max(clock_us, deadline) + late_us;
        timeline.went_on_from(deadline, clock_us);
        return deadline;
    }
    std::int64_t tone() {
        const std::int64_t at = timeline.now_us(clock_us);
        timeline.went_on_from(at, clock_us);
        return at;
    }
};

TEST(Timeline, ARunOfDelaysLastsItsSumWhateverTheWorkAndTheLateTimersBetween) {
    struct Case {
        const char* what;
        std::int64_t work_us;
        std::int64_t late_us;
    };
    const Case cases[] = {
        {"the window: a precise sleep, a little drawing", 300, 20},
        {"the page: a late timer, a little drawing", 800, 4 * MS},
        {"work up to the limit", ON_TIMELINE_US, 0},
    };
    for (const Case& c : cases) {
        Paced p;
        const std::int64_t start = p.timeline.now_us(p.clock_us);
        std::int64_t last_deadline = 0;
        for (int k = 0; k < 1000; ++k) {
            last_deadline = p.delay(24, c.late_us);
            p.clock_us += c.work_us;
        }
        EXPECT_EQ(last_deadline - start, 1000 * 24 * MS) << c.what;
    }
}

TEST(Timeline, WorkLongerThanTheLimitStartsTheNextDelayFromTheClock) {
    Paced p;
    p.delay(200, 0);
    p.clock_us += ON_TIMELINE_US + 1;  // the CPU's search, or a wait for a key
    const std::int64_t resumed = p.clock_us;
    EXPECT_EQ(p.delay(70, 0), resumed + 70 * MS);
}

TEST(Timeline, ABeepLastsExactlyItsDelayAfterAWaitAndOnTheTimeline) {
    for (bool after_a_delay : {false, true}) {
        SCOPED_TRACE(after_a_delay ? "after a delay" : "after a wait for a key");
        Paced p;
        if (after_a_delay)
            p.delay(200, 3 * MS);
        else
            p.clock_us += 2'000 * MS;
        p.clock_us += 100;
        const std::int64_t on = p.tone();
        p.clock_us += 50;
        p.delay(15, 2 * MS);
        p.clock_us += 30;
        EXPECT_EQ(p.tone() - on, 15 * MS);
    }
}

// Tones and zero delays take no program time: the program's time must still
// follow the clock past them, or it would fall ever further behind.
TEST(Timeline, StepsThatTakeNoProgramTimeDoNotHoldItBack) {
    Paced p;
    p.delay(200, 0);
    for (int k = 0; k < 100; ++k) {
        p.clock_us += 4 * MS;
        if (k % 2)
            p.tone();
        else
            p.delay(0, 0);
    }
    EXPECT_GE(p.timeline.now_us(p.clock_us), p.clock_us - ON_TIMELINE_US);
}
}  // namespace
