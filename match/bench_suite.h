// SPDX-License-Identifier: MIT
// The bench's positions, shared by lumbo4-bench and the test that pins its
// node count (as a chess engine pins its bench signature): any change to
// what the search visits shows as a new total.
#pragma once

#include <cstdint>

#include "match/board.h"

struct BenchEntry {
    Level level;
    const char* moves;  // as lumbo4-bench takes them (bench_position.h)
};

// The empty board at every level, then middle games at the hardest one.
inline constexpr BenchEntry BENCH_SUITE[] = {
    {3, "-"},       {5, "-"},          {7, "-"},        {7, "4453"},
    {7, "4455"},  // the CPU forks: a win two tokens on
    {7, "4344523"}, {7, "3453442655"}, {7, "34452263"}, {7, "443355"},  // a win at once
};

// The nodes the search visits over the whole suite.
inline constexpr std::uint64_t BENCH_SUITE_NODES = 5'590'232;
