// SPDX-License-Identifier: MIT
#include "platform/changed_area.h"

#include <cstring>

namespace {
// The length is in bytes, which covers the row because a pixel takes one byte.
bool row_differs(const Pixels& before, const Pixels& after, int y) {
    return std::memcmp(before.data() + y * SCREEN_WIDTH, after.data() + y * SCREEN_WIDTH,
                       SCREEN_WIDTH) != 0;
}
}  // namespace

ChangedArea changed_area(const Pixels& before, const Pixels& after) {
    int top = 0;
    while (top < SCREEN_HEIGHT && !row_differs(before, after, top)) ++top;
    if (top == SCREEN_HEIGHT) return {};
    // Needs no bound of its own: row `top` differs, so the search stops there at the latest.
    int bottom = SCREEN_HEIGHT;
    while (!row_differs(before, after, bottom - 1)) --bottom;
    // The edges start crossed over, so the first row sets both. Later rows are searched only
    // outside them: with left 10 and right 20, columns 0 to 9 and the last down to 20.
    int left = SCREEN_WIDTH, right = 0;
    for (int y = top; y < bottom; ++y) {
        const int row = y * SCREEN_WIDTH;
        for (int x = 0; x < left; ++x) {
            if (before[row + x] != after[row + x]) {
                left = x;
                break;
            }
        }
        for (int x = SCREEN_WIDTH - 1; x >= right; --x) {
            if (before[row + x] != after[row + x]) {
                right = x + 1;
                break;
            }
        }
    }
    return {left, top, right, bottom};
}
