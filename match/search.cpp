// SPDX-License-Identifier: MIT
// The search runs on bitboards: one bit per place, column by column from the
// bottom, seven bits a column so that the top one, never a token, keeps a line
// from running over into the next column. The tree, its order, its counts and
// its scores are those of the search on board and heights step by step, which
// the tests keep beside it (testing/plain_search.h).
#include "match/search.h"

namespace {

using Bits = std::uint64_t;

constexpr int COLUMN_BITS = 7;
// From a place to the next on a line: up, right, down-right and up-right.
constexpr int LINE_STEPS[] = {1, COLUMN_BITS, COLUMN_BITS - 1, COLUMN_BITS + 1};

// Centre first, then alternately outward, left before right.
constexpr Column CANDIDATE_ORDER[] = {4, 3, 5, 2, 6, 1, 7};

constexpr Bits bottom_of(Column column) { return Bits{1} << (column - 1) * COLUMN_BITS; }
constexpr Bits column_of(Column column) { return bottom_of(column) * ((1 << COLUMN_BITS) - 1); }
// A full column's free place: the bit above its top.
constexpr Bits full_mark(Column column) { return bottom_of(column) << LAST_ROW; }

// The places: the tokens of the side to move and the other side's, and the
// lowest free place of every column.
struct Position {
    Bits mover;
    Bits other;
    Bits free_places;
};

// True when placed, one of tokens, lies on a line of four of them. For each
// direction, the places where four in a row start, at most three steps back
// from placed.
inline bool is_four_through(Bits tokens, Bits placed) {
    for (const int step : LINE_STEPS) {
        const Bits pairs = tokens & (tokens >> step);
        const Bits fours = pairs & (pairs >> 2 * step);
        const Bits near = placed | (placed >> step);
        if (fours & (near | (near >> 2 * step))) return true;
    }
    return false;
}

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
[[gnu::flatten]] Score evaluate(Column column, Position position, Depth depth, Depth max_depth,
                                Tally& tally) {
    tally.count_node();
    const int sign = depth % 2 != 0 ? 1 : -1;  // a CPU token at odd depths

    const Bits placed = position.free_places & column_of(column);
    const Bits mover = position.mover | placed;
    if (is_four_through(mover, placed)) return static_cast<Score>(sign * SCORE_WIN);
    if (DEEPEST || depth == max_depth) return 0;
    const Position next_position{position.other, mover, position.free_places + placed};

    // After a CPU token the user answers with the reply worst for the CPU,
    // after a user token the CPU with the best one.
    Score worst = SCORE_UNSET;  // for the side that just moved
    const Depth next_depth = static_cast<Depth>(depth + 1);
    for (Column next = FIRST_COLUMN; next <= LAST_COLUMN; ++next) {
        if (!(next_position.free_places & full_mark(next))) {
            const Score reply =
                next_depth == max_depth
                    ? evaluate<true>(next, next_position, next_depth, max_depth, tally)
                    : evaluate<false>(next, next_position, next_depth, max_depth, tally);
            const Score for_mover = static_cast<Score>(sign * reply);
            if (for_mover < worst) worst = for_mover;
        }
    }
    if (worst == SCORE_UNSET) return 0;  // the board is full: a draw
    // Near wins count more than far ones; the division truncates toward zero.
    return static_cast<Score>(sign * 9 * worst / 10);
}

// The position with depth's player to move.
Position position_of(const Board& board, const ColumnHeights& heights, Depth depth) {
    const Player mover = depth % 2 != 0 ? PLAYER_CPU : PLAYER_USER;
    Position position{0, 0, 0};
    for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        for (Row row = FIRST_ROW; row <= LAST_ROW; ++row) {
            const Bits place = bottom_of(column) << (LAST_ROW - row);
            const Cell cell = board[row][column];
            if (cell == mover) position.mover |= place;
            if (cell == PLAYER_CPU + PLAYER_USER - mover) position.other |= place;
        }
        position.free_places |= bottom_of(column) << (LAST_ROW - heights[column]);
    }
    return position;
}

template <typename Tally>
Score choose(Column& column, const Board& board, const ColumnHeights& heights, Level level,
             Tally& tally) {
    const Position start = position_of(board, heights, 1);
    Score best = -SCORE_UNSET;
    for (const Column candidate : CANDIDATE_ORDER) {
        if (heights[candidate] == 0) continue;
        const Score score = evaluate<false>(candidate, start, 1, level, tally);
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
    return evaluate<false>(column, position_of(board, heights, depth), depth, max_depth, tally);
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
