// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/changed_rows.h"

// Compares two screens that differ in chosen pixels and checks the band of rows found, whatever
// the columns. bottom is one past the last changed row, so rows 20 and 410 give 20 to 411. Equal
// screens must give 0, 0 and an empty band.
TEST(ChangedRows, TheBandFromTheFirstToTheLastRowThatDiffers) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // pixels (x, y) given another colour
        int top, bottom;
    };
    const Case cases[] = {
        {"nothing changed", {}, 0, 0},
        {"one pixel", {{5, 7}}, 7, 8},
        {"the first row's last pixel", {{SCREEN_WIDTH - 1, 0}}, 0, 1},
        {"the last row's first pixel", {{0, SCREEN_HEIGHT - 1}}, SCREEN_HEIGHT - 1, SCREEN_HEIGHT},
        {"two rows far apart: all between", {{100, 20}, {300, 410}}, 20, 411},
        {"the corners", {{0, 0}, {SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1}}, 0, SCREEN_HEIGHT},
    };
    for (const Case& c : cases) {
        // Both start as all zeros, so only the listed pixels differ.
        Pixels before{}, after{};
        for (auto [x, y] : c.changed) after[y * SCREEN_WIDTH + x] = 9;
        const RowBand band = changed_rows(before, after);
        EXPECT_EQ(std::pair(band.top, band.bottom), std::pair(c.top, c.bottom)) << c.what;
        EXPECT_EQ(band.empty(), c.changed.empty()) << c.what;
    }
}
