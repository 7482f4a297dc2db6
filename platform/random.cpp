#include "platform/random.h"

#include <deque>

namespace {
std::uint64_t state = 1;
std::deque<double> scripted;

// SplitMix64: small, fast and well distributed; any seed is fine.
std::uint64_t next_u64() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void seed_random(std::uint64_t seed) { state = seed; }

double next_random() {
    if (!scripted.empty()) {
        double v = scripted.front();
        scripted.pop_front();
        return v;
    }
    return static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
}

void script_random(const std::vector<double>& values) {
    scripted.assign(values.begin(), values.end());
}
