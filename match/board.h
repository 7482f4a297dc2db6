// SPDX-License-Identifier: MIT
// The board shared by the match, the user's column choice and the CPU search,
// and the one test that decides a win.
#pragma once

#include <cstdint>

#include "screen/player.h"

using Cell = std::int8_t;
using Row = std::int8_t;     // 0…7, the field is 1…6 with row 1 at the top
using Column = std::int8_t;  // 1…7, 0 and 8 are the wall
using Level = std::int8_t;   // also the search depth

inline constexpr Cell CELL_EMPTY = 2;
inline constexpr Cell CELL_WALL = 3;

inline constexpr Level LEVEL_EASY = 3;
inline constexpr Level LEVEL_NORMAL = 5;
inline constexpr Level LEVEL_HARD = 7;

inline constexpr Row BOARD_ROWS = 8;
inline constexpr Column BOARD_COLUMNS = 9;
inline constexpr Row FIRST_ROW = 1;
inline constexpr Row LAST_ROW = 6;
inline constexpr Column FIRST_COLUMN = 1;
inline constexpr Column LAST_COLUMN = 7;

// The field inside a frame of CELL_WALL, so that walks from any field cell
// stop before they can leave the array. A plain 72-byte value, row-major:
// board[row][column]. One flat array, so that a walk may step across rows.
struct Board {
    Cell cells[BOARD_ROWS * BOARD_COLUMNS];

    Cell* operator[](Row row) { return cells + row * BOARD_COLUMNS; }
    const Cell* operator[](Row row) const { return cells + row * BOARD_COLUMNS; }
};
static_assert(sizeof(Board) == 72);

// The row on which the next token of each column lands: 6 when the column is
// empty, 0 when it is full. Indexed by column 1…7; entry 0 is unused, which
// keeps heights[column] natural and the value 8 bytes wide.
struct ColumnHeights {
    std::int8_t rows[LAST_COLUMN + 1];

    std::int8_t& operator[](Column column) { return rows[column]; }
    std::int8_t operator[](Column column) const { return rows[column]; }
};
static_assert(sizeof(ColumnHeights) == 8);

void init_board(Board& board, ColumnHeights& heights);

// True when the token of player just placed at (row, column) lies on a line of
// four or more of player's tokens. Inline: the search runs it at every node.
namespace board_walk {

// Steps k = 1, 2, … from the placed cell, STEP cells at a time, counting every
// read, the one that stops the walk included. The wall frame is never a
// player, so it stops every walk inside the array.
template <int STEP>
inline void walk(std::int8_t& count, const Cell* placed, Player player) {
    const Cell* cell = placed;
    do {
        ++count;
        cell += STEP;
    } while (*cell == player);
}

inline constexpr int RIGHT = 1;
inline constexpr int DOWN = BOARD_COLUMNS;

}  // namespace board_walk

inline bool is_four_in_row(const Board& board, Row row, Column column, Player player) {
    using namespace board_walk;
    const Cell* placed = &board[row][column];

    // Two walks start at -1 so that the stopping reads and the placed token
    // balance out: the count is the run length through the placed token.
    std::int8_t count = -1;
    walk<RIGHT>(count, placed, player);
    walk<-RIGHT>(count, placed, player);
    if (count >= 4) return true;

    // Above the placed token the column is empty.
    count = 0;
    walk<DOWN>(count, placed, player);
    if (count >= 4) return true;

    count = -1;
    walk<DOWN + RIGHT>(count, placed, player);
    walk<-DOWN - RIGHT>(count, placed, player);
    if (count >= 4) return true;

    count = -1;
    walk<DOWN - RIGHT>(count, placed, player);
    walk<-DOWN + RIGHT>(count, placed, player);
    return count >= 4;
}
