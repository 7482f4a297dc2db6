// SPDX-License-Identifier: MIT
// One whole match against the CPU, from the empty board to the outcome.
#pragma once

#include <cstdint>

#include "match/board.h"
#include "screen/user_name.h"

// How a match stands; an announced outcome ends it.
enum class MatchOutcome : std::int8_t { PLAYING, USER_WON, CPU_WON, DRAW };

// The line that announces an outcome at the top of the screen (code page 437).
const char* outcome_text(MatchOutcome outcome);

// Lives only during play_match.
struct MatchState {
    Board board;
    ColumnHeights heights;
    std::int8_t move_count;  // tokens on the board, 0…42
    Column column;           // the latest move, the user's or the CPU's
    bool cpu_starts;
    MatchOutcome outcome;
    UserName name;
    Level level;  // also the search depth
};

// Returns when the user has pressed a key after the outcome.
void play_match(Level level, UserName name);

// The board face with its 42 holes and the title up both sides.
void draw_board();

// Shows text at the foot of the screen, blinking, until a key is waiting at
// the end of a round, then reads exactly one byte. Uses the current colour,
// text style and fill style; the text is always blanked when it returns.
void blink_prompt(const char* text);

// The CPU's opening column for x in [-0.5, 0.5): near the centre most often.
Column opening_column(double x);
