// SPDX-License-Identifier: MIT
// The two sides of a match.
#pragma once

#include <cstdint>

using Player = std::int8_t;               // stored in a board cell as is
inline constexpr Player PLAYER_USER = 0;  // light-red token with red rings
inline constexpr Player PLAYER_CPU = 1;   // yellow token with light-grey rings
