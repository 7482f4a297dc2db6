#include "match/search.h"

namespace {

// Centre first, then alternately outward, left before right.
constexpr Column CANDIDATE_ORDER[] = {4, 3, 5, 2, 6, 1, 7};

// The game's search keeps no count; only the bench's copy of it does.
struct NoTally {
    void count_node() {}
};
struct NodeTally {
    std::uint32_t nodes = 0;
    void count_node() { ++nodes; }
};

// DEEPEST marks a call known to be at max_depth: such a node never recurses,
// so the compiler can fold it into its parent. Six nodes in seven are such.
template <bool DEEPEST, typename Tally>
[[gnu::flatten]] Score evaluate(Column column, Board board, ColumnHeights heights, Depth depth,
                                Depth max_depth, Tally& tally) {
    tally.count_node();
    const bool cpu_token = depth % 2 != 0;
    const Player player = cpu_token ? PLAYER_CPU : PLAYER_USER;
    const int sign = cpu_token ? 1 : -1;

    const Row row = heights[column];
    board[row][column] = player;
    if (is_four_in_row(board, row, column, player)) return static_cast<Score>(sign * SCORE_WIN);
    if (DEEPEST || depth == max_depth) return 0;
    heights[column] = static_cast<std::int8_t>(row - 1);

    // After a CPU token the user answers with the reply worst for the CPU,
    // after a user token the CPU with the best one.
    Score worst = SCORE_UNSET;  // for the side that just moved
    const Depth next_depth = static_cast<Depth>(depth + 1);
    for (Column next = FIRST_COLUMN; next <= LAST_COLUMN; ++next) {
        if (heights[next] > 0) {
            const Score reply =
                next_depth == max_depth
                    ? evaluate<true>(next, board, heights, next_depth, max_depth, tally)
                    : evaluate<false>(next, board, heights, next_depth, max_depth, tally);
            const Score for_mover = static_cast<Score>(sign * reply);
            if (for_mover < worst) worst = for_mover;
        }
    }
    if (worst == SCORE_UNSET) return 0;  // the board is full: a draw
    // Near wins count more than far ones; the division truncates toward zero.
    return static_cast<Score>(sign * 9 * worst / 10);
}

template <typename Tally>
Score choose(Column& column, const Board& board, const ColumnHeights& heights, Level level,
             Tally& tally) {
    Score best = -SCORE_UNSET;
    for (const Column candidate : CANDIDATE_ORDER) {
        if (heights[candidate] == 0) continue;
        const Score score = evaluate<false>(candidate, board, heights, 1, level, tally);
        if (score > best) {
            best = score;
            column = candidate;
        }
    }
    return best;
}

}  // namespace

Score evaluate_move(Column column, Board board, ColumnHeights heights, Depth depth,
                    Depth max_depth) {
    NoTally tally;
    return evaluate<false>(column, board, heights, depth, max_depth, tally);
}

void choose_cpu_column(Column& column, const Board& board, const ColumnHeights& heights,
                       Level level) {
    NoTally tally;
    choose(column, board, heights, level, tally);
}

void choose_cpu_column(Column& column, const Board& board, const ColumnHeights& heights,
                       Level level, SearchTally& tally) {
    NodeTally nodes;
    tally.best = choose(column, board, heights, level, nodes);
    tally.nodes = nodes.nodes;
}
