// SPDX-License-Identifier: MIT
#include "volume_curve.h"

#include <algorithm>
#include <cmath>

#include "run_options.h"
#include "sdl_audio.h"

std::int16_t amplitude_for_volume(int volume) {
    const double share = std::clamp(volume, 0, MAX_VOLUME) / static_cast<double>(MAX_VOLUME);
    // Two to this power is sqrt(10), so volume 50 gives about 0.316 of the full amplitude, and
    // volume 0 gives 0.
    const double exponent = std::log2(std::sqrt(10.0));
    return static_cast<std::int16_t>(
        std::lround(ToneTimeline::AMPLITUDE * std::pow(share, exponent)));
}
