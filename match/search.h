// SPDX-License-Identifier: MIT
// The CPU's move: a full-width minimax search of fixed depth, no pruning.
#pragma once

#include <cstdint>

#include "match/board.h"

using Score = std::int16_t;  // seen from the CPU: positive is good for it
using Depth = std::int8_t;   // 1 is the CPU's candidate, 2 the user's reply, …

inline constexpr Score SCORE_WIN = 1000;
inline constexpr Score SCORE_UNSET = 32767;

// Writes column only when a candidate improves on the best so far; with every
// column full it keeps the user's last column it holds on entry.
void choose_cpu_column(Column& column, const Board& board, const ColumnHeights& heights,
                       Level level);

// The score of dropping the token of depth's player into column, on copies of
// board and heights.
Score evaluate_move(Column column, Board board, ColumnHeights heights, Depth depth,
                    Depth max_depth);

// What the bench and the tests look at: the same search, also counting the
// calls of evaluate_move and keeping the best candidate's score.
struct SearchTally {
    std::uint32_t nodes = 0;
    Score best = -SCORE_UNSET;
};
void choose_cpu_column(Column& column, const Board& board, const ColumnHeights& heights,
                       Level level, SearchTally& tally);
