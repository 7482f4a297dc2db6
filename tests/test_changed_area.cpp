// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/changed_area.h"

// Compares two screens that differ in chosen pixels and checks the rectangle found. Right and
// bottom lie one past the last changed pixel: (5, 7) alone gives 5, 7, 6, 8. The edges may come
// from different pixels, as with (300, 20) and (100, 410), which give 100, 20, 301, 411. Equal
// screens must give all zeros and count as empty.
TEST(ChangedArea, TheSmallestRectangleThatHoldsEveryPixelThatDiffers) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // pixels (x, y) given another colour
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"nothing changed", {}, 0, 0, 0, 0},
        {"one pixel", {{5, 7}}, 5, 7, 6, 8},
        {"the first row's last pixel",
         {{SCREEN_WIDTH - 1, 0}},
         SCREEN_WIDTH - 1,
         0,
         SCREEN_WIDTH,
         1},
        {"the last row's first pixel",
         {{0, SCREEN_HEIGHT - 1}},
         0,
         SCREEN_HEIGHT - 1,
         1,
         SCREEN_HEIGHT},
        {"two pixels far apart: all between", {{300, 20}, {100, 410}}, 100, 20, 301, 411},
        {"the widest in a middle row",
         {{200, 10}, {50, 11}, {400, 11}, {210, 12}},
         50,
         10,
         401,
         13},
        {"the corners",
         {{0, 0}, {SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1}},
         0,
         0,
         SCREEN_WIDTH,
         SCREEN_HEIGHT},
    };
    for (const Case& c : cases) {
        Pixels before{}, after{};
        // Pixels are stored row by row; 9 differs from the 0 both screens start with.
        for (auto [x, y] : c.changed) after[y * SCREEN_WIDTH + x] = 9;
        const ChangedArea a = changed_area(before, after);
        EXPECT_EQ(std::tuple(a.left, a.top, a.right, a.bottom),
                  std::tuple(c.left, c.top, c.right, c.bottom))
            << c.what;
        EXPECT_EQ(a.empty(), c.changed.empty()) << c.what;
    }
}
