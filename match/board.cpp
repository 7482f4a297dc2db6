// SPDX-License-Identifier: MIT
#include "match/board.h"

// Sets each column's landing row to the bottom one, 6, and rebuilds all 72 cells, wall frame
// included, so a board already played on can be reused.
void init_board(Board& board, ColumnHeights& heights) {
    heights.rows[0] = 0;
    for (Column column = FIRST_COLUMN; column <= LAST_COLUMN; ++column) heights[column] = LAST_ROW;
    for (Row row = 0; row < BOARD_ROWS; ++row) {
        for (Column column = 0; column < BOARD_COLUMNS; ++column) {
            const bool frame =
                row < FIRST_ROW || row > LAST_ROW || column < FIRST_COLUMN || column > LAST_COLUMN;
            board[row][column] = frame ? CELL_WALL : CELL_EMPTY;
        }
    }
}
