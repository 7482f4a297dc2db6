// The random generator behind randomize_clock and random_real.
#pragma once

#include <cstdint>
#include <vector>

void seed_random(std::uint64_t seed);
double next_random();
// The next values next_random returns, before the generator resumes (replays).
void script_random(const std::vector<double>& values);
