// SPDX-License-Identifier: MIT
// The user's turn: a red token hovering above the board, moved with Left and
// Right and dropped with space.
#pragma once

#include "match/board.h"

// Starts over column 4 whatever column holds on entry; returns only with a
// column that has room, its hovering token erased.
void choose_user_column(Column& column, const ColumnHeights& heights);
