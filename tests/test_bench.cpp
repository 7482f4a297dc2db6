// SPDX-License-Identifier: MIT
// The bench's suite and positions.
#include <gtest/gtest.h>

#include "match/bench_position.h"
#include "match/bench_suite.h"
#include "match/search.h"

namespace {
// Turns strings of column digits into positions and checks them three ways: the search's total
// work over the suite, the board a string gives, and the reason for a refusal. Each suite entry is
// searched at its own level with a fresh tally, and the sum must match exactly, so a change in how
// many nodes the search visits shows up here.
TEST(Bench, TheSuiteVisitsItsPinnedNodeCount) {
    std::uint64_t nodes = 0;
    for (const BenchEntry& entry : BENCH_SUITE) {
        BenchPosition position;
        std::string error;
        ASSERT_TRUE(parse_bench_position(entry.moves, position, error)) << entry.moves << error;
        SearchTally tally;
        Column column = position.column;
        choose_cpu_column(column, position.board, position.heights, entry.level, tally);
        nodes += tally.nodes;
    }
    EXPECT_EQ(nodes, BENCH_SUITE_NODES);
}

// Players are told from the end of the string: the last move is the user's, so the first of these
// four is the CPU's. Two tokens in column 4 take its height from 6 to 4.
TEST(Bench, PositionsAreReadAsTheirMovesSay) {
    BenchPosition position;
    std::string error;
    ASSERT_TRUE(parse_bench_position("4453", position, error)) << error;
    EXPECT_EQ(position.column, 3);
    EXPECT_EQ(position.board[6][4], PLAYER_CPU);
    EXPECT_EQ(position.board[5][4], PLAYER_USER);
    EXPECT_EQ(position.board[6][5], PLAYER_CPU);
    EXPECT_EQ(position.board[6][3], PLAYER_USER);  // the last move is the user's
    EXPECT_EQ(position.heights[4], 4);
}

TEST(Bench, BadAndFinishedPositionsAreRefusedWithTheReason) {
    struct Case {
        const char* moves;
        const char* why;
    };
    // The first reason met in move order wins: the 42-move string would fill the board, but its
    // move 22 completes a diagonal with moves 16, 10 and 4.
    const Case cases[] = {
        {"", "no moves given (use - for the empty board)"},
        {"408", "move 2 is not a column 1-7"},
        {"1111111", "move 7 drops into column 1, which is full"},
        // The game is over: nothing for the CPU to choose.
        {"1212121", "move 7 makes four in a row for the user: the game is over"},
        {"11223344", "move 7 makes four in a row for the CPU: the game is over"},
        {"123456712345671234567123456712345671234567",
         "move 22 makes four in a row for the user: the game is over"},
        {"656173566152215676422337377473141445425321", "the board is full: the game is over"},
    };
    for (const Case& c : cases) {
        BenchPosition position;
        std::string error;
        EXPECT_FALSE(parse_bench_position(c.moves, position, error)) << c.moves;
        EXPECT_EQ(error, c.why) << c.moves;
    }
}
}  // namespace
