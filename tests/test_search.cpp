// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "match/board.h"
#include "match/search.h"
#include "testing/plain_search.h"

namespace {

using Picture = std::array<const char*, 6>;  // rows 1…6, columns 1…7

// Row 1 is the top and row 6 the bottom. A height is the lowest empty row of its column, so it
// also counts the free places: 6 in an empty column, 0 in a full one.
struct Position {
    Board board;
    ColumnHeights heights;
};

// 'c' the CPU's tokens, 'u' the user's, '.' empty; tokens rest on tokens.
Position from_picture(const Picture& picture) {
    Position p;
    init_board(p.board, p.heights);
    for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
        // Zero means full, and that is what stays if the loop meets no '.'.
        p.heights[column] = 0;
        for (Row row = FIRST_ROW; row <= LAST_ROW; ++row) {
            const char mark = picture[row - 1][column - 1];
            if (mark == '.') {
                // Going down a column, each '.' must follow another '.' or the top edge. With a
                // token on row 2 over an empty row 3, the height is still 1 where the check wants
                // 2. This is EXPECT because ASSERT returns without a value, which a function
                // returning a Position does not allow.
                EXPECT_EQ(p.heights[column], row - 1) << "floating token in column " << int(column);
                p.heights[column] = row;
            } else {
                p.board[row][column] = mark == 'c' ? PLAYER_CPU : PLAYER_USER;
            }
        }
    }
    return p;
}

constexpr Picture EMPTY = {".......", ".......", ".......", ".......", ".......", "......."};

// Column 1 alone has room, so the tokens alternate in it, the CPU's first;
// the fixed tokens make the token of depth d the first to complete four.
struct ScoreCase {
    const char* name;
    Picture picture;
    Column candidate;
    // The last depth the search reaches; a four beyond it scores 0.
    Level level;
    // Positive for the CPU's four, negative for the user's. Each further token takes a tenth off,
    // cut towards zero: 1000, 900, 810, 729, 656 (from 656.1), 590, 531.
    Score score;
};

// With column 1 empty, the token of depth d lands on row 7 - d, and odd depths are the CPU's. In
// "depth 3" the first two land beside "uuu" and "ucc" and complete nothing; the third lands on row
// 4 beside "ccc" and makes four.
const ScoreCase SCORE_CASES[] = {
    {"depth 1", {".ucccuc", ".cuuccu", ".uucuuc", ".uuuccu", ".uccuuc", ".cccucu"}, 1, 3, 1000},
    {"depth 2", {".uccuuc", ".cucccu", ".uccuuu", ".cuuccu", ".uuucuc", ".ccuccu"}, 1, 3, -900},
    {"depth 3, the deepest",
     {".uccuuc", ".cuuccu", ".uccuuc", ".cccucu", ".uccuuc", ".uuuccu"},
     1,
     3,
     810},
    {"depth 4", {".uccucc", ".cuuccu", ".uuucuc", ".cuuccu", ".uccuuc", ".cuuccu"}, 1, 5, -729},
    {"depth 5, the deepest",
     {".uccuuc", ".cccuuu", ".uccuuc", ".cuuccu", ".uccuuc", ".cuuccu"},
     1,
     5,
     656},
    {"depth 5 beyond level 3",
     {".uccuuc", ".cccuuu", ".uccuuc", ".cuuccu", ".uccuuc", ".cuuccu"},
     1,
     3,
     0},
    {"depth 6", {".uuucuc", ".cuuccu", ".uccuuc", ".cuuccu", ".ucccuc", ".cuuccu"}, 1, 7, -590},
    // The CPU's first token fills column 7, the six others column 1.
    {"depth 7, the deepest",
     {".cccuu.", ".cuuccu", ".uccucc", ".cuuccu", ".uucuuc", ".cuucuu"},
     7,
     7,
     531},
    {"no four: the board fills up",
     {".uccuuc", ".cuuccu", ".uccuuc", ".cuuccu", ".uccuuc", ".cuuccu"},
     1,
     7,
     0},
};

}  // namespace

// The starting depth 1 makes the candidate the CPU's token. One picture is scored at two levels:
// 656 at level 5, which reaches the fifth token, and 0 at level 3, which stops before it.
TEST(EvaluateMove, ScoreOfAFourAtEachDepth) {
    for (const ScoreCase& c : SCORE_CASES) {
        const Position p = from_picture(c.picture);
        EXPECT_EQ(evaluate_move(c.candidate, p.board, p.heights, 1, c.level), c.score) << c.name;
    }
}

namespace {

struct ChoiceCase {
    const char* name;
    Picture picture;
    Level level;
    Column expected;
    Score best;
    std::optional<Score> others;  // the score of every other column with room
};

// Equal scores are settled from the centre outwards: 4 before 3, 3 before 5, 2 before 6. A later
// loss beats an earlier one: in "block though the user wins later", column 7 stops the first
// threat, but the user then takes column 5, has three in a row with both ends open and wins at
// depth 4, so -729 against -900 elsewhere.
const ChoiceCase CHOICE_CASES[] = {
    {"all zero: the centre", EMPTY, 3, 4, 0, 0},
    {"all zero, column 4 full",
     {"...u...", "...c...", "...u...", "...c...", "...u...", "...c..."},
     3,
     3,
     0,
     0},
    {"all zero, columns 4 and 3 full",
     {"..cu...", "..uc...", "..cu...", "..uc...", "..cu...", "..uc..."},
     3,
     5,
     0,
     0},
    {"immediate win",
     {".......", ".......", ".......", ".....c.", ".....c.", "u.u..cu"},
     5,
     6,
     1000,
     std::nullopt},
    {"two wins: the earlier in the order",
     {".......", ".......", ".......", ".c...c.", "uc...cu", "uc...cu"},
     5,
     2,
     1000,
     std::nullopt},
    {"block the user's threat",
     {".......", ".......", ".......", "......u", "......u", "c..c..u"},
     5,
     7,
     0,
     -900},
    {"win rather than block",
     {".......", ".......", ".......", "c.....u", "c.....u", "c.....u"},
     5,
     1,
     1000,
     std::nullopt},
    {"block though the user wins later",
     {".......", ".......", ".......", "......u", "c.cc..u", "c.uu..u"},
     5,
     7,
     -729,
     -900},
    {"every column loses",
     {".......", ".......", ".......", "u.....u", "uc...cu", "uc.c.cu"},
     5,
     4,
     -900,
     -900},
    {"every column loses, column 4 full",
     {"...u...", "...c...", "...u...", "u..c..u", "uc.uccu", "ucucccu"},
     5,
     3,
     -900,
     -900},
    {"only column 7 has room",
     {"uccuuc.", "cuuccuu", "uccuucc", "cuuccuu", "uccuucc", "cuuccuu"},
     7,
     7,
     0,
     std::nullopt},
};

}  // namespace

TEST(ChooseCpuColumn, EdgeCases) {
    for (const ChoiceCase& c : CHOICE_CASES) {
        const Position p = from_picture(c.picture);
        const Position before = p;
        Column column = 1;  // the user's last column
        choose_cpu_column(column, p.board, p.heights, c.level);
        EXPECT_EQ(column, c.expected) << c.name;

        Column tallied = 1;
        // The overload with a tally must choose the same column as the one without.
        SearchTally tally;
        choose_cpu_column(tallied, p.board, p.heights, c.level, tally);
        EXPECT_EQ(tallied, column) << c.name;
        EXPECT_EQ(tally.best, c.best) << c.name;
        EXPECT_GT(p.heights[column], 0) << c.name;

        // This tests whether a score is stored, not whether it is zero, so the all-zero cases are
        // checked too.
        for (Column other = 1; other <= 7 && c.others; ++other) {
            if (other == c.expected || p.heights[other] == 0) continue;
            EXPECT_EQ(evaluate_move(other, p.board, p.heights, 1, c.level), *c.others)
                << c.name << ", column " << int(other);
        }
        // The searches must leave the caller's board and heights as they found them.
        for (int i = 0; i < BOARD_ROWS * BOARD_COLUMNS; ++i)
            ASSERT_EQ(p.board.cells[i], before.board.cells[i]) << c.name;
        for (Column col = 1; col <= 7; ++col)
            ASSERT_EQ(p.heights[col], before.heights[col]) << c.name;
    }
}

// With no room anywhere the incoming column comes back unchanged and no node is counted. A caller
// must tell a full board by its heights, since the column looks like an ordinary answer.
TEST(ChooseCpuColumn, FullBoardKeepsTheColumn) {
    const Position p =
        from_picture({"uccuucc", "cuuccuu", "uccuucc", "cuuccuu", "uccuucc", "cuuccuu"});
    for (Column col = 1; col <= 7; ++col) ASSERT_EQ(p.heights[col], 0);
    Column column = 5;
    choose_cpu_column(column, p.board, p.heights, LEVEL_HARD);
    EXPECT_EQ(column, 5);
    SearchTally tally;
    choose_cpu_column(column, p.board, p.heights, LEVEL_HARD, tally);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(tally.nodes, 0u);
}

// The sums are 7 + 49 + 343 = 399, then + 2401 + 16807 = 19607, then + 117649 + 823543 - 7 =
// 960792. The seventh token is the CPU's fourth, the first that can complete a line, so no win
// cuts a branch short before it. A search that skipped branches would fail here even with the
// right column.
TEST(ChooseCpuColumn, NodesOnTheEmptyBoard) {
    // 7 + 7² + … + 7^level, less the seven lines at level 7 that fill one
    // column with the first six tokens and leave six places for the seventh.
    const struct {
        Level level;
        std::uint32_t nodes;
    } cases[] = {{LEVEL_EASY, 399}, {LEVEL_NORMAL, 19'607}, {LEVEL_HARD, 960'792}};
    const Position p = from_picture(EMPTY);
    for (const auto& c : cases) {
        Column column = 2;
        SearchTally tally;
        choose_cpu_column(column, p.board, p.heights, c.level, tally);
        EXPECT_EQ(tally.nodes, c.nodes) << "level " << int(c.level);
        EXPECT_EQ(tally.best, 0) << "level " << int(c.level);

        // No state outside the arguments: a second search answers the same.
        Column again = 2;
        choose_cpu_column(again, p.board, p.heights, c.level);
        EXPECT_EQ(again, column) << "level " << int(c.level);
        EXPECT_EQ(column, 4) << "level " << int(c.level);
    }
}

namespace {
// A board of n tokens dropped into pseudo-random columns with room, the
// sides alternating and the user's last, fours or no fours.
Position random_position(std::uint32_t& seed, int n) {
    Position p = from_picture(EMPTY);
    for (int i = 0; i < n; ++i) {
        Column column;
        // Draws again until the column has room, so n may be 42 at most: on a full board the loop
        // would not end.
        do {
            // Unsigned arithmetic wraps modulo 2^32. The upper half is used because the low bits
            // of such a generator repeat quickly. From 17 the seed becomes 1579902326, its upper
            // half is 24107, and 24107 % 7 = 6 gives column 7.
            seed = seed * 1103515245u + 12345u;
            column = static_cast<Column>(1 + (seed >> 16) % 7);
        } while (p.heights[column] == 0);
        // Counted back from the last token, which is therefore the user's: with n = 2 the CPU
        // starts, with n = 3 the user.
        p.board[p.heights[column]][column] = (n - 1 - i) % 2 == 0 ? PLAYER_USER : PLAYER_CPU;
        --p.heights[column];
    }
    return p;
}
}  // namespace

// Comparing node counts as well as columns and scores shows a change that only alters which
// branches are visited.
TEST(ChooseCpuColumn, TheSameTreeAsThePlainTranscription) {
    std::uint32_t seed = 17;
    struct {
        Level level;
        int positions;
    } runs[] = {{LEVEL_EASY, 300}, {LEVEL_NORMAL, 150}, {LEVEL_HARD, 6}};
    for (const auto& run : runs) {
        for (int i = 0; i < run.positions; ++i) {
            // i % 42 gives 0 to 41 tokens, so at least one place stays free. The seed runs on
            // between positions; the six at LEVEL_HARD hold 0 to 5 tokens.
            const Position p = random_position(seed, i % 42);
            SCOPED_TRACE(testing::Message() << "level " << int(run.level) << ", position " << i);
            Column plain_column = 1, column = 1;
            std::uint32_t plain_nodes = 0;
            const Score plain_best = plain_search::choose_cpu_column(
                plain_column, p.board, p.heights, run.level, plain_nodes);
            SearchTally tally;
            choose_cpu_column(column, p.board, p.heights, run.level, tally);
            EXPECT_EQ(column, plain_column);
            EXPECT_EQ(tally.best, plain_best);
            EXPECT_EQ(tally.nodes, plain_nodes);
            // Every column's score, for the CPU's token and for the user's.
            for (Column c = 1; c <= 7; ++c) {
                if (p.heights[c] == 0) continue;
                for (Depth depth : {1, 2}) {
                    std::uint32_t unused = 0;
                    EXPECT_EQ(evaluate_move(c, p.board, p.heights, depth, run.level),
                              plain_search::evaluate_move(c, p.board, p.heights, depth, run.level,
                                                          unused))
                        << "column " << int(c) << ", depth " << int(depth);
                }
            }
        }
    }
}
