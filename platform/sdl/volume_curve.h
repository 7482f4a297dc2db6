// SPDX-License-Identifier: MIT
// The volume setting, 0 to 100, as the speaker's square-wave amplitude.
#pragma once

#include <cstdint>

// Loudness, not amplitude, is what a player hears halve: about -10 dB sounds
// half as loud, so each halving of the setting takes 10 dB off. That is
// amplitude = full * (volume / 100) ^ log2(sqrt(10)), about ^1.66: 100 is the
// original's full amplitude, 50 is -10 dB, 25 is -20 dB, 0 is silence.
std::int16_t amplitude_for_volume(int volume);
