// SPDX-License-Identifier: MIT
// The pointer over a full screen: shown while the mouse moves, hidden again.
#include <gtest/gtest.h>

#include "platform/sdl/pointer_hiding.h"

namespace {
TEST(PointerHiding, ShownWhileTheMouseMovesHiddenAfterARestOrAKey) {
    PointerHiding pointer;
    EXPECT_FALSE(pointer.shown());
    EXPECT_EQ(pointer.due_us(), PointerHiding::NEVER);
    pointer.moved(1'000'000);
    EXPECT_TRUE(pointer.shown());
    EXPECT_FALSE(pointer.rest_over(2'999'999));
    pointer.moved(2'500'000);  // moving on puts the rest off
    EXPECT_FALSE(pointer.rest_over(3'000'000));
    EXPECT_EQ(pointer.due_us(), 4'500'000);
    EXPECT_TRUE(pointer.rest_over(4'500'000));
    pointer.hide();
    EXPECT_FALSE(pointer.rest_over(9'000'000));
    pointer.moved(10'000'000);
    pointer.key_pressed();
    EXPECT_FALSE(pointer.shown());
    EXPECT_EQ(pointer.due_us(), PointerHiding::NEVER);
}
}  // namespace
