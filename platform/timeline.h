// SPDX-License-Identifier: MIT
// How a real backend (the window, the page) paces the program. Each delay's
// deadline and each tone's start is a point on the program's own timeline;
// the next delay or tone starts from that point rather than from the clock
// when the program went on from it only just now. Then what passes between
// them (a late timer, a little drawing, the backend's own work) never adds
// up over a run of delays and every tone lasts exactly its delay, while
// anything longer (a wait for the player, the CPU's search) starts the
// timeline afresh.
#pragma once

#include <cstdint>
#include <optional>

// How soon after going on from a point the program must take its next step
// to stay on the timeline. Counted from when it went on, not from the point:
// a browser's timer fires up to tens of milliseconds late on a slow phone.
// Well above the millisecond or two the game works between two steps, and
// below the window's sound headroom (Speaker::HEADROOM_US): a tone is stamped
// up to this long before it is made and must still reach the card in time.
inline constexpr std::int64_t ON_TIMELINE_US = 5'000;

struct TimelinePoint {
    std::int64_t at_us = 0;    // a delay's deadline or a tone's start
    std::int64_t left_us = 0;  // the real time the program went on from it
};

// Program time at real time `now_us`, after `last` (none yet: the clock).
constexpr std::int64_t program_time_us(const std::optional<TimelinePoint>& last,
                                       std::int64_t now_us) {
    if (last && now_us >= last->left_us && now_us - last->left_us <= ON_TIMELINE_US)
        return last->at_us;
    return now_us;
}

// The last point, kept by a backend.
class ProgramTimeline {
public:
    std::int64_t now_us(std::int64_t real_now_us) const {
        return program_time_us(last_, real_now_us);
    }
    // The program goes on from point `at_us` at real time `real_now_us`. A
    // point no later than the last (a tone on the timeline, a zero delay)
    // leaves the last as it was: steps that take no program time must not
    // hold the program's time back while the clock runs on.
    void went_on_from(std::int64_t at_us, std::int64_t real_now_us) {
        if (!last_ || at_us > last_->at_us) last_ = TimelinePoint{at_us, real_now_us};
    }

private:
    std::optional<TimelinePoint> last_;
};
