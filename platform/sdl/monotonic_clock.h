// SPDX-License-Identifier: MIT
// Real time for the real backends: microseconds on the monotonic clock since
// the program started, and a sleep to an absolute point on it.
#pragma once

#include <cstdint>

std::int64_t real_now_us();
void sleep_until_us(std::int64_t deadline_us);
