#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/sdl_audio.h"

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
