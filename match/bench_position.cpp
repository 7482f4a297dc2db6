// SPDX-License-Identifier: MIT
#include "match/bench_position.h"

// Replays the digits from an empty board, one token at a time, stopping at the first that is
// invalid, lands in a full column or ends the game. On a refusal position keeps the tokens placed
// so far.
bool parse_bench_position(std::string_view moves, BenchPosition& position, std::string& error) {
    init_board(position.board, position.heights);
    position.column = 4;
    if (moves == "-") return true;
    if (moves.empty()) {
        error = "no moves given (use - for the empty board)";
        return false;
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string move = "move " + std::to_string(i + 1);
        const char digit = moves[i];
        if (digit < '1' || digit > '7') {
            error = move + " is not a column 1-7";
            return false;
        }
        const Column column = static_cast<Column>(digit - '0');
        const Row row = position.heights[column];
        if (row == 0) {
            error = move + " drops into column " + digit + ", which is full";
            return false;
        }
        // The last token is the user's; before it the sides alternate.
        const bool users = (moves.size() - 1 - i) % 2 == 0;
        // For "4453" the first token gives (4 - 1 - 0) % 2 = 1, the CPU's; with an odd number of
        // moves the user began.
        const Player player = users ? PLAYER_USER : PLAYER_CPU;
        position.board[row][column] = player;
        --position.heights[column];
        position.column = column;
        // The test sees only lines through this token, so it runs after each drop; one check at
        // the end could miss an earlier four.
        if (is_four_in_row(position.board, row, column, player)) {
            error = move + " makes four in a row for the " + (users ? "user" : "CPU") +
                    ": the game is over";
            return false;
        }
    }
    for (Column c = FIRST_COLUMN; c <= LAST_COLUMN; ++c)
        if (position.heights[c] > 0) return true;
    error = "the board is full: the game is over";
    return false;
}
