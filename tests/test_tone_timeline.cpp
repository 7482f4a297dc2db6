// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_audio.h"
#include "platform/timeline.h"

namespace {
// Renders [0, ms) of program time in buffers of `chunk` samples, calling
// `between(t)` before each buffer with the program time it starts at, as
// the audio thread and the program interleave.
template <typename Between>
std::vector<std::int16_t> render_ms(ToneTimeline& tl, int ms, int chunk, Between between) {
    std::vector<std::int16_t> out(
        static_cast<std::size_t>(std::int64_t{ms} * tl.sample_rate() / 1000));
    for (std::size_t at = 0; at < out.size(); at += chunk) {
        between(tl.next_sample_us());
        int n = static_cast<int>(std::min<std::size_t>(chunk, out.size() - at));
        tl.render(out.data() + at, n);
    }
    return out;
}

std::vector<std::int16_t> render_ms(ToneTimeline& tl, int ms, int chunk) {
    return render_ms(tl, ms, chunk, [](std::int64_t) {});
}

int sounding(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (auto v : s) n += v != 0;
    return n;
}

int first_sounding(const std::vector<std::int16_t>& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != 0) return static_cast<int>(i);
    return -1;
}

// Samples that `ms` milliseconds hold at `rate`, which need not be whole.
double samples_in(double ms, int rate) { return ms * rate / 1000.0; }

// Exactly the duration when it is a whole number of samples, else one of the
// two whole numbers around it: never rounded to a buffer.
void expect_lasts(int samples, double ms, int rate) {
    double exact = samples_in(ms, rate);
    if (exact == std::floor(exact)) {
        EXPECT_EQ(samples, exact) << rate << " Hz";
    } else {
        EXPECT_LT(std::abs(samples - exact), 1.0) << rate << " Hz";
    }
}

struct Case {
    int rate;
    int chunk;
    std::int64_t anchor_us;
};
const Case CASES[] = {{48000, 1024, 0},
                      {48000, 512, 123'457},
                      {44100, 1024, 0},
                      {44100, 441, 987'654'321},
                      {22050, 97, 5}};

TEST(ToneTimeline, AShortBeepLastsItsTimeToTheSampleWhateverTheBuffer) {
    for (const Case& c : CASES) {
        ToneTimeline tl(c.rate);
        tl.start_at(c.anchor_us);
        tl.add(c.anchor_us + 10'000, 440);
        tl.add(c.anchor_us + 25'000, 0);
        auto s = render_ms(tl, 100, c.chunk);
        expect_lasts(sounding(s), 15, c.rate);
        EXPECT_LE(std::abs(first_sounding(s) - samples_in(10, c.rate)), 1.0) << c.rate;
    }
}

TEST(ToneTimeline, OnAndOffBetweenTwoBuffersAreNeitherLostNorRounded) {
    // The program switches the tone on and off while the card plays one
    // buffer; both changes reach the next buffer, which is longer than the beep.
    for (const Case& c : CASES) {
        ToneTimeline tl(c.rate);
        tl.start_at(c.anchor_us);
        bool sent = false;
        auto s = render_ms(tl, 500, 4096, [&](std::int64_t t) {
            if (!sent && t > c.anchor_us) {
                tl.add(t + 3'000, 440);
                tl.add(t + 18'000, 0);
                sent = true;
            }
        });
        ASSERT_TRUE(sent);
        expect_lasts(sounding(s), 15, c.rate);
    }
}

TEST(ToneTimeline, BackToBackTonesLeaveNoGap) {
    ToneTimeline tl(48000);
    tl.start_at(0);
    tl.add(5'000, 700);
    tl.add(75'000, 300);
    tl.add(95'000, 0);
    auto s = render_ms(tl, 150, 480);
    EXPECT_EQ(sounding(s), samples_in(90, 48000));
    int from = first_sounding(s);
    for (int i = from; i < from + 4320; ++i) ASSERT_NE(s[i], 0) << i;
}

// A moderate level: a quarter of full scale at most, so the beeps never clip or blare.
static_assert(ToneTimeline::AMPLITUDE < 32767 / 4);

TEST(ToneTimeline, ASquareWaveAtTheRequestedFrequencyAndAModerateLevel) {
    for (int hz : {300, 440, 700}) {
        ToneTimeline tl(48000);
        tl.start_at(0);
        tl.add(0, hz);
        auto s = render_ms(tl, 1000, 1024);
        int rising = 0;
        for (std::size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] > 0;
        EXPECT_NEAR(rising, hz, 1) << hz;
        for (auto v : s) ASSERT_EQ(std::abs(v), ToneTimeline::AMPLITUDE);
    }
}

TEST(ToneTimeline, AChangeThatArrivesLateStartsAtOnceAndStillEndsOnTime) {
    ToneTimeline tl(48000);
    tl.start_at(0);
    auto before = render_ms(tl, 50, 480);
    EXPECT_EQ(sounding(before), 0);
    tl.add(40'000, 440);  // already rendered as silence
    tl.add(60'000, 0);
    std::vector<std::int16_t> s(48000 / 10);
    tl.render(s.data(), static_cast<int>(s.size()));
    EXPECT_EQ(first_sounding(s), 0);
    EXPECT_EQ(sounding(s), samples_in(10, 48000));
    EXPECT_TRUE(tl.quiet());
}

TEST(ToneTimeline, AFullQueueKeepsTheLatestState) {
    // The card stalled while the program went on: the newest change wins.
    for (int last : {0, 440}) {
        ToneTimeline tl(48000);
        tl.start_at(0);
        for (int i = 0; i < 3 * ToneTimeline::CAPACITY; ++i) tl.add(i * 1000, i % 2 ? 0 : 700);
        tl.add(3 * ToneTimeline::CAPACITY * 1000, last);
        std::vector<std::int16_t> s(48000);
        tl.render(s.data(), static_cast<int>(s.size()));
        EXPECT_EQ(s.back() != 0, last != 0);
        EXPECT_EQ(tl.quiet(), last == 0);
    }
}

TEST(ToneTimeline, ChangesOutOfOrderAreKeptInOrder) {
    ToneTimeline tl(48000);
    tl.start_at(0);
    tl.add(20'000, 440);
    tl.add(10'000, 0);  // a clock that stepped back: this off follows the on
    EXPECT_EQ(tl.earliest_change_us(), 20'000);
    auto s = render_ms(tl, 50, 480);
    EXPECT_EQ(sounding(s), 0);
}
}  // namespace

namespace {
// The sound device around a Speaker, in virtual time: closed until opened,
// then asking for a buffer every buffer's length of wall time; the program
// makes each change at its wall time, stamped `stamp_lag_us` earlier (its
// clock continues from its last deadline).
struct Key {
    std::int64_t wall_us;
    int hz;
};
struct Heard {
    std::int64_t first_us = -1;  // wall time the first sounding sample leaves the device
    int samples = 0;             // sounding samples
};

constexpr int RATE = 48000;
constexpr int FRAMES = 256;

Heard play(Speaker& sp, const std::vector<Key>& keys, std::size_t& next_key, std::int64_t open_us,
           std::int64_t until_us, std::int64_t stamp_lag_us) {
    Heard heard;
    std::vector<std::int16_t> buffer(FRAMES);
    for (std::int64_t n = 0;; ++n) {
        std::int64_t wall = open_us + n * FRAMES * 1'000'000 / RATE;
        if (wall >= until_us) break;
        for (; next_key < keys.size() && keys[next_key].wall_us <= wall; ++next_key)
            sp.change(keys[next_key].wall_us - stamp_lag_us, keys[next_key].hz);
        sp.fill(wall, buffer.data(), FRAMES);
        for (int i = 0; i < FRAMES; ++i) {
            if (buffer[i] == 0) continue;
            // It leaves the device after the buffer queued before it.
            if (heard.first_us < 0) heard.first_us = wall + sp.buffer_us() + i * 1'000'000LL / RATE;
            ++heard.samples;
        }
    }
    return heard;
}

TEST(Speaker, ABeepOnAClosedDeviceStartsWithin20msAndLastsItsTime) {
    // The device is opened by the tone and closed in the silence after it,
    // twice; opening may take a while; the second beep meets the first's
    // held-open device.
    for (std::int64_t open_delay_us : {0, 3'000}) {
        // Up to the pacing limit: the timeline's point was left that long ago.
        for (std::int64_t lag_us : {std::int64_t{0}, ON_TIMELINE_US}) {
            Speaker sp(RATE, FRAMES);
            std::int64_t k1 = 1'000'000, k2 = 1'200'000, k3 = 9'000'000;
            std::vector<Key> keys = {{k1, 440},        {k1 + 15'000, 0}, {k2, 700},
                                     {k2 + 15'000, 0}, {k3, 440},        {k3 + 15'000, 0}};
            std::size_t next = 0;
            // Closed: the first change reaches the speaker before the device opens.
            sp.change(keys[0].wall_us - lag_us, keys[0].hz);
            next = 1;
            EXPECT_EQ(sp.idle_from_us(), std::numeric_limits<std::int64_t>::max());
            Heard first = play(sp, keys, next, k1 + open_delay_us, k2, lag_us);
            Heard second = play(sp, keys, next, k2, k2 + 100'000, lag_us);
            std::int64_t idle = sp.idle_from_us();
            ASSERT_LT(idle, k2 + 15'000 + Speaker::HOLD_US + 50'000);
            EXPECT_GT(idle, k2 + 15'000 + Speaker::HOLD_US);
            // Played on until idle, then closed: nothing more is rendered.
            Heard tail = play(sp, keys, next, k2 + 100'000, idle, lag_us);
            EXPECT_TRUE(sp.quiet());
            sp.stopped();
            ASSERT_EQ(next, 4u);
            sp.change(keys[4].wall_us - lag_us, keys[4].hz);
            next = 5;
            Heard third = play(sp, keys, next, k3 + open_delay_us, k3 + 200'000, lag_us);
            for (auto [heard, key] : {std::pair{first, k1}, {second, k2}, {third, k3}}) {
                EXPECT_EQ(heard.samples, 15 * RATE / 1000) << open_delay_us << " " << lag_us;
                EXPECT_GE(heard.first_us, key);
                EXPECT_LE(heard.first_us - key, 20'000) << open_delay_us << " " << lag_us;
            }
            EXPECT_EQ(tail.samples, 0);
        }
    }
}

TEST(Speaker, ADeviceSlowToOpenStillPlaysTheWholeBeep) {
    Speaker sp(RATE, FRAMES);
    std::vector<Key> keys = {{0, 440}, {15'000, 0}};
    sp.change(0, 440);
    std::size_t next = 1;
    Heard heard = play(sp, keys, next, 40'000, 300'000, 0);
    EXPECT_EQ(heard.samples, 15 * RATE / 1000);
    EXPECT_LE(heard.first_us - 40'000, 2 * sp.buffer_us());
}

TEST(Speaker, WhileAToneSoundsTheDeviceStaysOpen) {
    Speaker sp(RATE, FRAMES);
    std::vector<Key> keys = {{0, 440}};
    sp.change(0, 440);
    std::size_t next = 1;
    Heard heard = play(sp, keys, next, 0, 3'000'000, 0);
    EXPECT_EQ(sp.idle_from_us(), std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(sp.quiet());
    EXPECT_GT(heard.samples, 2 * RATE);
}
}  // namespace
