// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "match/board.h"

namespace {

using Picture = std::array<const char*, 6>;  // rows 1…6, columns 1…7

// Checks the board's setup and the four-in-a-row test, first on drawn boards and then on random
// games. from_picture turns a drawing into a Placed, the board with the place of its last token,
// which the table test hands to is_four_in_row for both players. The random games play by the
// column heights instead and compare each answer with a plain scan of all windows around the
// token.
struct Placed {
    Board board;
    Row row = 0;
    Column column = 0;
};

// 'x' the tested player's tokens, 'o' the opponent's, '.' empty, '*' the token
// just placed (the tested player's).
Placed from_picture(const Picture& picture, Player player) {
    Placed placed;
    // Needed only for init_board: the heights are not kept in step with the picture, so pictures
    // may hold tokens that float.
    ColumnHeights heights;
    init_board(placed.board, heights);
    const Player opponent = player == PLAYER_USER ? PLAYER_CPU : PLAYER_USER;
    for (Row row = FIRST_ROW; row <= LAST_ROW; ++row) {
        for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) {
            // Pictures count from 0 and the field from 1, the frame taking index 0.
            const char mark = picture[row - 1][column - 1];
            Cell& cell = placed.board[row][column];
            if (mark == 'x' || mark == '*') cell = player;
            if (mark == 'o') cell = opponent;
            if (mark == '*') {
                // Without a '*' the row stays 0, which is no field row; the table test relies on
                // that to catch a faulty picture.
                placed.row = row;
                placed.column = column;
            }
        }
    }
    return placed;
}

// four is the answer expected for the '*' token's player, whichever of the two that is.
struct FourCase {
    const char* name;
    Picture picture;
    bool four;
};

// Names tell where the other tokens lie as seen from '*'. In "above is never counted" the column
// holds four in rows 2 to 5, yet the answer is false: in play nothing can lie above a token just
// dropped, so the function need not look there.
const FourCase FOUR_CASES[] = {
    {"three to the left", {".......", ".......", ".......", ".......", ".......", "xxx*..."}, true},
    {"three to the right",
     {".......", ".......", ".......", ".......", ".......", ".*xxx.."},
     true},
    {"two left, one right",
     {".......", ".......", ".......", ".......", ".......", "xx*x..."},
     true},
    {"one each side: three in all",
     {".......", ".......", ".......", ".......", ".......", ".x*x..."},
     false},
    {"five long", {".......", ".......", ".......", ".......", ".......", "xx*xx.."}, true},
    {"seven long", {".......", ".......", ".......", ".......", ".......", "xxx*xxx"}, true},
    {"opponent ends the run",
     {".......", ".......", ".......", ".......", ".......", "xxxo*.."},
     false},
    {"opponent on both sides",
     {".......", ".......", ".......", ".......", ".......", "oxx*oxx"},
     false},
    {"empty cell ends the run",
     {".......", ".......", ".......", ".......", ".......", "xxx.*x."},
     false},
    {"wall ends the run at column 7",
     {".......", ".......", ".......", ".......", ".......", "o...xx*"},
     false},
    {"run ending at column 7",
     {".......", ".......", ".......", ".......", ".......", "...xxx*"},
     true},
    {"run ending at column 1",
     {".......", ".......", ".......", ".......", ".......", "*xxxo.."},
     true},
    {"three below", {".......", ".......", "...*...", "...x...", "...x...", "...x..."}, true},
    {"two below", {".......", ".......", ".......", "...*...", "...x...", "...x..."}, false},
    {"opponent below breaks the column",
     {".......", ".......", "...*...", "...x...", "...o...", "...x..."},
     false},
    {"above is never counted",
     {".......", "...x...", "...*...", "...x...", "...x...", "...o..."},
     false},
    {"three below from the top row",
     {"......*", "......x", "......x", "......x", "......o", "......o"},
     true},
    {"down-right, three below",
     {".......", ".......", "*......", ".x.....", "..x....", "...x..."},
     true},
    {"down-right, split", {".......", ".......", ".x.....", "..*....", "...x...", "....x.."}, true},
    {"down-right, three in all",
     {".......", ".......", ".......", ".x.....", "..*....", "...x..."},
     false},
    {"down-left, three above",
     {".......", ".......", "......x", ".....x.", "....x..", "...*..."},
     true},
    {"down-left, split", {".......", "....x..", "...*...", "..x....", ".x.....", "......."}, true},
    {"down-left, broken by the opponent",
     {".......", "....x..", "...*...", "..o....", ".x.....", "x......"},
     false},
    {"corner row 1 column 1",
     {"*......", ".x.....", "..x....", "...x...", ".......", "......."},
     true},
    {"corner row 6 column 7",
     {".......", ".......", "...x...", "....x..", ".....x.", "......*"},
     true},
    {"corner row 1 column 7",
     {"......*", ".....x.", "....x..", "...x...", ".......", "......."},
     true},
    {"corner row 6 column 1",
     {".......", ".......", "...x...", "..x....", ".x.....", "*......"},
     true},
    {"alone in a corner",
     {"*......", ".......", ".......", ".......", ".......", "......."},
     false},
    {"alone in the other corner",
     {".......", ".......", ".......", ".......", ".......", "......*"},
     false},
    {"three on two lines",
     {".......", ".......", ".......", "..x.o..", ".ox*xo.", "oxoxx.x"},
     false},
};

}  // namespace

// The frame stops walks only because it is never a player.
static_assert(CELL_WALL != PLAYER_USER && CELL_WALL != PLAYER_CPU);
// An empty cell has to end a run just as the frame does, as in "xxx.*x.".
static_assert(CELL_EMPTY != PLAYER_USER && CELL_EMPTY != PLAYER_CPU);

TEST(Board, InitBoardSetsFrameFieldAndHeights) {
    Board board;
    ColumnHeights heights;
    // Fills the board and the heights with wrong values first, so anything init_board fails to
    // write shows up.
    for (Cell& cell : board.cells) cell = PLAYER_CPU;
    for (std::int8_t& h : heights.rows) h = -1;
    init_board(board, heights);
    for (Row row = 0; row < BOARD_ROWS; ++row) {
        for (Column column = 0; column < BOARD_COLUMNS; ++column) {
            const bool field = row >= 1 && row <= 6 && column >= 1 && column <= 7;
            EXPECT_EQ(board[row][column], field ? CELL_EMPTY : CELL_WALL)
                << int(row) << "," << int(column);
        }
    }
    for (Column column = 1; column <= 7; ++column) EXPECT_EQ(heights[column], 6);
}

// A height is the row the next token lands on and also the number of free cells, so it runs from 6
// down to 0. At 0 it points at the frame, which must still be wall after the column is full.
TEST(Board, EveryColumnTakesSixTokensThenRefuses) {
    Board board;
    ColumnHeights heights;
    init_board(board, heights);
    for (Column column = 1; column <= 7; ++column) {
        int dropped = 0;
        while (heights[column] > 0) {
            ASSERT_EQ(board[heights[column]][column], CELL_EMPTY);
            board[heights[column]][column] = static_cast<Player>(dropped % 2);
            --heights[column];
            ++dropped;
        }
        EXPECT_EQ(dropped, 6) << "column " << int(column);
        EXPECT_EQ(board[0][column], CELL_WALL);
    }
}

TEST(FourInRow, TableOfSmallBoards) {
    for (const FourCase& c : FOUR_CASES) {
        // Each picture is tried with the colours swapped too, so an answer that depends on one
        // player's value fails.
        for (const Player player : {PLAYER_USER, PLAYER_CPU}) {
            const Placed placed = from_picture(c.picture, player);
            ASSERT_NE(placed.row, 0) << c.name << ": no placed token";
            // A copy to show that the test only reads the board; the loop below compares every
            // cell, frame included.
            const Board before = placed.board;
            EXPECT_EQ(is_four_in_row(placed.board, placed.row, placed.column, player), c.four)
                << c.name << ", player " << int(player);
            for (int i = 0; i < BOARD_ROWS * BOARD_COLUMNS; ++i)
                ASSERT_EQ(placed.board.cells[i], before.cells[i]) << c.name;
        }
    }
}

namespace {

// Every window of four field cells along a line through (row, column).
bool brute_force_four(const Board& board, int row, int column, Player player) {
    // One direction for each line: across, down, and the two diagonals. The opposite directions
    // are covered by the negative offsets below.
    constexpr int directions[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (const auto& d : directions) {
        // Offset 0 is the placed token, and starts from -3 to 0 give just the four windows that
        // contain it: start -1 covers offsets -1 to 2.
        for (int start = -3; start <= 0; ++start) {
            bool all = true;
            for (int i = start; i < start + 4 && all; ++i) {
                const int r = row + i * d[0];
                const int c = column + i * d[1];
                // The bounds come first so that the board is not read outside the field: from row
                // 1, start -3 reaches row -2.
                all = r >= 1 && r <= 6 && c >= 1 && c <= 7 && board[r][c] == player;
            }
            if (all) return true;
        }
    }
    return false;
}

}  // namespace

// The fixed seed gives the same games on each run, so a failure can be repeated from its game and
// token numbers. The scan also looks above the token, but in these games nothing lies there, so
// both must agree.
TEST(FourInRow, AgreesWithABruteForceScanOnRandomGames) {
    std::mt19937 random(20240611);
    int fours = 0;
    int others = 0;
    for (int game = 0; game < 3000; ++game) {
        Board board;
        ColumnHeights heights;
        init_board(board, heights);
        // 42 tokens fill the 6 by 7 field exactly. Before each one at least one cell is free, so
        // the draw below finds an open column in the end.
        for (int token = 0; token < 42; ++token) {
            Column column;
            do column = static_cast<Column>(1 + random() % 7);
            while (heights[column] == 0);
            const Player player = static_cast<Player>(token % 2);
            const Row row = heights[column];
            board[row][column] = player;
            --heights[column];
            const bool expected = brute_force_four(board, row, column, player);
            ASSERT_EQ(is_four_in_row(board, row, column, player), expected)
                << "game " << game << " token " << token;
            // The conditional yields the counter itself, so one of the two is incremented.
            ++(expected ? fours : others);
        }
    }
    // Play goes on past a win, so both answers are well represented.
    EXPECT_GT(fours, 10000);
    EXPECT_GT(others, 10000);
}
