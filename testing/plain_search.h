// SPDX-License-Identifier: MIT
// The CPU's search transcribed step by step, with nothing made faster: every
// call copies the board and the heights and runs the win test, and counts
// itself. The tests hold the game's search to it, node for node, and the
// bench (--versus-plain) times the game's search against it.
#pragma once

#include <cstdint>

#include "match/board.h"
#include "match/search.h"

namespace plain_search {

inline Score evaluate_move(Column c, Board board, ColumnHeights heights, Depth depth,
                           Depth max_depth, std::uint32_t& nodes) {
    ++nodes;
    const Player player = depth % 2 != 0 ? PLAYER_CPU : PLAYER_USER;
    const int sign = depth % 2 != 0 ? 1 : -1;
    const Row row = heights[c];
    board[row][c] = player;
    if (is_four_in_row(board, row, c, player)) return static_cast<Score>(sign * SCORE_WIN);
    if (depth == max_depth) return 0;
    heights[c] = static_cast<std::int8_t>(row - 1);
    Score m = SCORE_UNSET;
    for (Column next = 1; next <= 7; ++next) {
        if (heights[next] > 0) {
            const Score t = evaluate_move(next, board, heights, static_cast<Depth>(depth + 1),
                                          max_depth, nodes);
            const Score u = static_cast<Score>(sign * t);
            if (u < m) m = u;
        }
    }
    if (m == SCORE_UNSET) return 0;
    return static_cast<Score>(sign * 9 * m / 10);
}

// Returns the best candidate's score; column as choose_cpu_column leaves it.
inline Score choose_cpu_column(Column& column, const Board& board, const ColumnHeights& heights,
                               Level level, std::uint32_t& nodes) {
    Score best = -SCORE_UNSET;
    for (const Column c : {4, 3, 5, 2, 6, 1, 7}) {
        if (heights[static_cast<Column>(c)] == 0) continue;
        const Score v = evaluate_move(static_cast<Column>(c), board, heights, 1, level, nodes);
        if (v > best) {
            best = v;
            column = static_cast<Column>(c);
        }
    }
    return best;
}

}  // namespace plain_search
