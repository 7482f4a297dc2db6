// SPDX-License-Identifier: MIT
// The fall of a token, the user's or the CPU's: a tone, three blinks above
// the column, two in its hole, about 2.07 seconds in all.
#pragma once

#include "match/board.h"

// Draws only; the caller puts the token into the board. Leaves the fill style
// solid white.
void animate_drop(Row row, Column column, Player player);
