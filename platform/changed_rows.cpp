// SPDX-License-Identifier: MIT
#include "platform/changed_rows.h"

#include <cstring>

namespace {
bool row_differs(const Pixels& before, const Pixels& after, int y) {
    return std::memcmp(before.data() + y * SCREEN_WIDTH, after.data() + y * SCREEN_WIDTH,
                       SCREEN_WIDTH) != 0;
}
}  // namespace

// Equal rows between two changed ones stay in the band: changes in rows 3 and 7 give {3, 8}.
RowBand changed_rows(const Pixels& before, const Pixels& after) {
    int top = 0;
    while (top < SCREEN_HEIGHT && !row_differs(before, after, top)) ++top;
    // Equal pictures must leave here, or the upward search would run past row 0.
    if (top == SCREEN_HEIGHT) return {};
    int bottom = SCREEN_HEIGHT;
    while (!row_differs(before, after, bottom - 1)) --bottom;
    return {top, bottom};
}
