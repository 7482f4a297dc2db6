// SPDX-License-Identifier: MIT
#include "monotonic_clock.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr std::int64_t MICROS = 1'000'000;

const timespec monotonic_start = [] {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}();
}  // namespace

std::int64_t real_now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (t.tv_sec - monotonic_start.tv_sec) * MICROS +
           (t.tv_nsec - monotonic_start.tv_nsec) / 1000;
}

// An absolute deadline, so a wake-up that comes late never pushes later ones back.
void sleep_until_us(std::int64_t deadline) {
    std::int64_t ns = monotonic_start.tv_nsec + (deadline % MICROS) * 1000;
    timespec t{monotonic_start.tv_sec + static_cast<time_t>(deadline / MICROS + ns / 1'000'000'000),
               static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}
