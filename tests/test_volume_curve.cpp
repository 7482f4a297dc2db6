// SPDX-License-Identifier: MIT
// The volume setting on a loudness curve.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/volume_curve.h"

namespace {
// Level relative to the full setting: 0 dB at 100 and negative below. The braces make the divisor
// a double, so the ratio keeps its fraction. Pass no setting whose amplitude is 0, whose logarithm
// is minus infinity.
double decibels(int volume) {
    return 20 * std::log10(amplitude_for_volume(volume) / double{ToneTimeline::AMPLITUDE});
}

TEST(VolumeCurve, EachHalvingOfTheSettingTakesTenDecibelsOff) {
    EXPECT_EQ(amplitude_for_volume(100), ToneTimeline::AMPLITUDE);
    EXPECT_EQ(amplitude_for_volume(0), 0);
    EXPECT_NEAR(decibels(50), -10.0, 0.05);
    EXPECT_NEAR(decibels(25), -20.0, 0.05);
    // A tenth is log2(10), about 3.32 halvings, hence 33.2 dB down.
    EXPECT_NEAR(decibels(10), -33.2, 0.1);
    for (int volume = 1; volume <= 100; ++volume)
        EXPECT_GT(amplitude_for_volume(volume), amplitude_for_volume(volume - 1)) << volume;
    // Settings outside 0 to 100 give the amplitude of the nearer end.
    EXPECT_EQ(amplitude_for_volume(150), ToneTimeline::AMPLITUDE);
    EXPECT_EQ(amplitude_for_volume(-5), 0);
}

TEST(VolumeCurve, TheSpeakerPlaysAtTheAmplitudeItIsGiven) {
    ToneTimeline timeline(48000);
    timeline.set_amplitude(amplitude_for_volume(50));
    timeline.start_at(0);
    // At 48000 samples a second a 1000 Hz period takes 48 samples, so the 480 rendered hold ten
    // periods.
    timeline.add(0, 1000);
    std::int16_t samples[480];
    timeline.render(samples, 480);
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    EXPECT_EQ(peak, amplitude_for_volume(50));
}
}  // namespace
