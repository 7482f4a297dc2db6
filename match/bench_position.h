// SPDX-License-Identifier: MIT
// A position for the bench, given as the columns the tokens were dropped in.
#pragma once

#include <string>
#include <string_view>

#include "match/board.h"

struct BenchPosition {
    Board board;
    ColumnHeights heights;
    Column column;  // the user's last column, 4 on the empty board
};

// MOVES: the columns 1–7 in the order the tokens were dropped, the last one
// the user's; "-" is the empty board. The CPU is to move, so a position where
// the game is already over (a four on the board, no room left) is refused
// too. On a refusal returns false and says why in `error`.
bool parse_bench_position(std::string_view moves, BenchPosition& position, std::string& error);
